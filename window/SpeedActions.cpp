// The animation speeds of the Run menu.
#include "SpeedActions.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QWidgetAction>

#include "Logo.h"

namespace kvirta {

namespace {

constexpr SpeedActions::Entry kSpeeds[] = {
    {"AnimationAction", QT_TRANSLATE_NOOP("kvirta::SpeedActions", "Без анимации"), 1000},
    {"Action3", QT_TRANSLATE_NOOP("kvirta::SpeedActions", "Очень быстро"), 950},
    {"Action4", QT_TRANSLATE_NOOP("kvirta::SpeedActions", "Быстро"), 800},
    {"Action5", QT_TRANSLATE_NOOP("kvirta::SpeedActions", "Нормально"), 500},
    {"Action6", QT_TRANSLATE_NOOP("kvirta::SpeedActions", "Медленно"), 300},
    {"Action7", QT_TRANSLATE_NOOP("kvirta::SpeedActions", "Очень медленно"), 0},
};

/// The entry checked when the window is made; the first update checks the turtle's own.
constexpr const char* kCheckedAtStart = "Action5";

} // namespace

std::span<const SpeedActions::Entry> SpeedActions::Table() {
    return kSpeeds;
}

SpeedActions::SpeedActions(TLogo& logo, QObject* parent) : QObject(parent), logo_(logo) {
    group_ = new QActionGroup(parent);
    group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const Entry& entry : kSpeeds) {
        auto* action = new QAction(tr(entry.Caption), parent);
        action->setObjectName(QLatin1String(entry.Name));
        action->setCheckable(true);
        action->setData(entry.Speed);
        action->setChecked(qstrcmp(entry.Name, kCheckedAtStart) == 0);
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { Choose(action); });
    }

    box_ = new QComboBox();
    box_->setObjectName(QStringLiteral("SpeedBox"));
    box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box_->setFocusPolicy(Qt::TabFocus);
    for (const Entry& entry : kSpeeds)
        box_->addItem(tr(entry.Caption), entry.Speed);
    connect(box_, &QComboBox::activated, this, [this](int index) {
        const QList<QAction*> actions = group_->actions();
        if (index >= 0 && index < actions.size())
            actions[index]->trigger();
    });
    boxAction_ = new QWidgetAction(parent);
    boxAction_->setObjectName(QStringLiteral("SpeedBoxAction"));
    boxAction_->setDefaultWidget(box_);
    ShowInBox();
    SetTexts();
}

void SpeedActions::SetTexts() {
    const QList<QAction*> actions = group_->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        actions[i]->setText(tr(kSpeeds[i].Caption));
        box_->setItemText(static_cast<int>(i), tr(kSpeeds[i].Caption));
    }
    const QString tip = tr("Скорость анимации");
    box_->setToolTip(tip);
    box_->setAccessibleName(tip);
    boxAction_->setText(tip);
}

// The drop-down shows what the turtle does: with animation off, "Без анимации" even before the
// first update has moved the menu's check there.
void SpeedActions::ShowInBox() {
    if (!box_)
        return;
    const int speed = logo_.Animation() ? logo_.Speed() : 1000;
    const int index = box_->findData(speed);
    if (index >= 0)
        box_->setCurrentIndex(index);
}

void SpeedActions::Choose(QAction* action) {
    const int speed = action->data().toInt();
    // The mode is set before the speed as well as after it: writing the speed notifies, and
    // the update rules that run then must already see the chosen mode.
    logo_.SetAnimation(speed < 1000);
    logo_.SetSpeed(speed);
    logo_.SetAnimation(logo_.Speed() < 1000);
    Update();
}

void SpeedActions::ChooseSpeed(int speed) {
    for (QAction* action : group_->actions()) {
        if (action->data().toInt() == speed) {
            Choose(action);
            return;
        }
    }
}

void SpeedActions::Update() {
    if (!logo_.Animation() && logo_.Speed() != 1000)
        logo_.SetSpeed(1000);
    for (QAction* action : group_->actions())
        action->setChecked(logo_.Speed() == action->data().toInt());
    ShowInBox();
}

} // namespace kvirta
