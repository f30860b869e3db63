// The animation speeds of the Run menu.
#include "SpeedActions.h"

#include <QAction>
#include <QActionGroup>

#include "LogoMachine.h"

namespace kvirta {

namespace {

constexpr SpeedActions::Entry kSpeeds[] = {
    {"AnimationAction", "Без анимации", 1000},
    {"Action3", "Очень быстро", 950},
    {"Action4", "Быстро", 800},
    {"Action5", "Нормально", 500},
    {"Action6", "Медленно", 300},
    {"Action7", "Очень медленно", 0},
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
        auto* action = new QAction(QString::fromUtf8(entry.Caption), parent);
        action->setObjectName(QLatin1String(entry.Name));
        action->setCheckable(true);
        action->setData(entry.Speed);
        action->setChecked(qstrcmp(entry.Name, kCheckedAtStart) == 0);
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { Choose(action); });
    }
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

void SpeedActions::Update() {
    if (!logo_.Animation() && logo_.Speed() != 1000)
        logo_.SetSpeed(1000);
    for (QAction* action : group_->actions())
        action->setChecked(logo_.Speed() == action->data().toInt());
}

} // namespace kvirta
