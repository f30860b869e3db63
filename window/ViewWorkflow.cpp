// The picture's side of the window: status bar, grid, saving and copying, remembered state.
#include "ViewWorkflow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QStatusBar>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cmath>

#include "AppPaths.h"
#include "ExamMode.h"
#include "FileWorkflow.h"
#include "Logo.h"
#include "LogoView.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "Settings.h"
#include "SpeedActions.h"
#include "StatusLabel.h"
#include "UserTexts.h"

namespace kvirta {

namespace {

// A coordinate as the status bar shows it: whole units, and tenths once a unit is large on
// the screen. Never "-0".
QString Coordinate(double value, int zoomPercent) {
    // At a zoom of 400 percent or more a coordinate keeps one decimal, otherwise none: at zoom 100
    // the value 12.6 gives round(12.6)·1 = 13, shown as "13"; at zoom 400 the value 12.64 gives
    // round(126.4)·0.1 = 12.6.
    const int decimals = zoomPercent >= 400 ? 1 : 0;
    const double step = decimals ? 0.1 : 1.0;
    const double rounded = std::round(value / step) * step;
    // Rounding a small negative value such as −0.04 at zoom 400 gives −0.0, which compares equal
    // to 0 and is replaced by a plain 0.0, so the panel shows "0.0" and not "-0.0".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

// Gives nothing when there is no settings object or when the stored text is not an integer, such
// as an empty or missing setting, so callers keep their own default for that setting.
std::optional<int> SettingNumber(Settings* settings, int index) {
    if (!settings)
        return std::nullopt;
    bool ok = false;
    const int value = settings->ReadSetting(index).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The heading panel's text.
constexpr const char* kHeadingText = QT_TRANSLATE_NOOP("kvirta::ViewWorkflow", "Курс: %1°");
// The pointer panel's text, and the widest it usually gets.
constexpr const char* kPointerText =
    QT_TRANSLATE_NOOP("kvirta::ViewWorkflow", "Указатель: X = %1, Y = %2");
// Put in both places of kPointerText only to measure the panel's minimum width in SetTexts; it is
// never shown.
constexpr const char* kWidePointerCoordinate = "-88";

// A heading of the turtle (degrees counter-clockwise from up) as a compass gives it: 0 up,
// growing clockwise, so that a right turn of 90 from the start reads 90.
int CompassDegrees(int counterClockwise) {
    // A left turn of 90 from the start (counterClockwise 90) gives 360 − 90 = 270. A right turn
    // (−90) gives −90 % 360 = −90 in C++, then 450 % 360 = 90. A heading of 0 gives 0.
    return ((360 - counterClockwise % 360) % 360 + 360) % 360;
}

// The speed of runs without animation, the program's own at start-up.
constexpr int kNoAnimation = 1000;

} // namespace

// Restore runs before SetTexts because SetTexts shows the view's current zoom, which should
// already be the restored one.
ViewWorkflow::ViewWorkflow(MainWindow& window) : QObject(&window), window_(window) {
    QStatusBar* bar = window.statusBar();
    // The lambda returns its label so that a panel can be created, set up and stored in one
    // statement.
    const auto addLabel = [bar](QLabel* label, const char* name) {
        label->setObjectName(QLatin1String(name));
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        return label;
    };
    // The pointer's panel is there while the pointer is over the picture, as wide as a usual
    // text of it (set with the texts) or wider, so that the turtle's coordinates have the room
    // otherwise; the heading changes at every turn of a run, so its panel keeps one width.
    pointer_ = addLabel(new QLabel(bar), "PointerPanel");
    // Stays hidden until the first PointerMoved.
    pointer_->hide();
    // A StatusLabel is built with its frame style and then goes through addLabel like the other
    // panels to get its name and its place in the bar.
    heading_ = new StatusLabel(QFrame::StyledPanel | QFrame::Sunken, QString(), bar);
    addLabel(heading_, "HeadingPanel");
    zoom_ = addLabel(new QLabel(bar), "ZoomPanel");

    LogoView* view = window.FieldView();
    connect(view, &LogoView::PointerMoved, this, &ViewWorkflow::ShowPointer);
    connect(view, &LogoView::PointerLeft, this, [this] {
        pointer_->clear();
        pointer_->hide();
    });
    connect(view, &LogoView::HeadingChanged, this, &ViewWorkflow::ShowHeading);
    connect(view, &LogoView::ZoomChanged, this, &ViewWorkflow::ShowZoom);
    // Whenever the grid is shown or hidden, for whatever reason, the window updates its actions.
    connect(view, &LogoView::GridVisibleChanged, &window, &MainWindow::UpdateActions);
    Restore();
    SetTexts();
}

// Each setting is read on its own, and a missing or unreadable one leaves the default untouched.
// The kept values record what is stored, so that Remember writes only changes.
void ViewWorkflow::Restore() {
    Settings* settings = window_.IniFile();
    LogoView* view = window_.FieldView();
    if (const auto zoom = SettingNumber(settings, kViewZoom)) {
        keptViewZoom_ = *zoom;
        // The stored value is a percent and SetZoom takes a factor, so 150 becomes 1.5. The kept
        // value is the unclamped number, so an out-of-range stored zoom differs from the actual
        // one and is written again at the next Remember.
        view->SetZoom(std::clamp(*zoom, LogoView::kMinZoomPercent, LogoView::kMaxZoomPercent) /
                      100.0);
    }
    if (const auto grid = SettingNumber(settings, kGrid)) {
        keptGrid_ = *grid;
        gridChosen_ = *grid != 0;
    }
    // In exam mode the grid is shown whatever the user chose. gridChosen_ keeps that choice apart,
    // so ShowExamGrid can return to it when the exam ends.
    view->SetGridVisible(gridChosen_ || window_.Exam().On());
    if (const auto zoom = SettingNumber(settings, kEditorZoom)) {
        keptEditorZoom_ = *zoom;
        // Scintilla's own bounds of the font zoom.
        window_.Editor()->zoomTo(std::clamp(*zoom, -10, 20));
    }
    if (const auto speed = SettingNumber(settings, kSpeed)) {
        keptSpeed_ = *speed;
        window_.Speeds().ChooseSpeed(*speed);
    }
}

// The kept value changes only after a successful write, so a write that failed is tried again at
// the next Remember.
void ViewWorkflow::WriteSetting(int index, int value, int& kept) {
    Settings* settings = window_.IniFile();
    if (!settings || value == kept)
        return;
    try {
        settings->WriteSetting(index, QString::number(value));
        kept = value;
    } catch (const UserError&) {
        // Said once already at start-up or at the last write of a setting; the state is only
        // not kept for the next start.
    }
}

void ViewWorkflow::Remember() {
    // Values that were never changed from the program's own are not written at all.
    const int viewZoom = window_.FieldView()->ZoomPercent();
    // A setting is written once it has been read before, so that a return to the default is stored
    // too, or once the current value differs from the default: a view zoom of 100 with nothing
    // read writes nothing.
    if (keptViewZoom_ >= 0 || viewZoom != 100)
        WriteSetting(kViewZoom, viewZoom, keptViewZoom_);
    if (keptGrid_ >= 0 || gridChosen_)
        WriteSetting(kGrid, gridChosen_ ? 1 : 0, keptGrid_);
    const int editorZoom =
        static_cast<int>(window_.Editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    // The test is != -1 rather than >= 0 because the editor's zoom, and so a kept value, may be
    // below zero.
    if (keptEditorZoom_ != -1 || editorZoom != 0)
        WriteSetting(kEditorZoom, editorZoom, keptEditorZoom_);
    const int speed = window_.Logo().Speed();
    // kNoAnimation is the speed at start-up, so an unchanged speed is not written.
    if (keptSpeed_ >= 0 || speed != kNoAnimation)
        WriteSetting(kSpeed, speed, keptSpeed_);
}

void ViewWorkflow::SetTexts() {
    pointer_->setToolTip(tr("Точка под указателем мыши: X вправо, Y вверх от начала пути"));
    const QString widePointer =
        tr(kPointerText)
            .arg(QLatin1String(kWidePointerCoordinate), QLatin1String(kWidePointerCoordinate));
    // Minimum width is the wide sample text, plus the frame on both sides, plus one average
    // character of slack.
    pointer_->setMinimumWidth(pointer_->fontMetrics().horizontalAdvance(widePointer) +
                              pointer_->frameWidth() * 2 +
                              pointer_->fontMetrics().averageCharWidth());
    heading_->setToolTip(tr("Курс черепахи в градусах, как по компасу: 0 вверх, по часовой стрелке "
                            "(направо 90 — 90°)"));
    zoom_->setToolTip(tr("Масштаб рисунка"));
    // Fitted to a three-digit heading, so the panel keeps its width as the heading changes during
    // a run.
    heading_->FitWidthTo({tr(kHeadingText).arg(888)});
    // The stored heading and the view's zoom are shown again so that the panels switch language at
    // once.
    ShowHeading(headingDegrees_);
    ShowZoom(window_.FieldView()->ZoomPercent());
}

void ViewWorkflow::ShowPointer(double x, double y) {
    const int zoom = window_.FieldView()->ZoomPercent();
    pointer_->setText(tr(kPointerText).arg(Coordinate(x, zoom), Coordinate(y, zoom)));
    pointer_->show();
}

void ViewWorkflow::ShowHeading(int degrees) {
    headingDegrees_ = degrees;
    heading_->setText(tr(kHeadingText).arg(CompassDegrees(degrees)));
}

void ViewWorkflow::ShowZoom(int percent) {
    zoom_->setText(tr("Масштаб: %1%").arg(percent));
}

// The switch goes from what is visible rather than from gridChosen_. In exam mode the grid is
// visible, so the first switch records "not chosen" and hides it.
void ViewWorkflow::SwitchGrid() {
    LogoView* view = window_.FieldView();
    gridChosen_ = !view->GridVisible();
    view->SetGridVisible(gridChosen_);
}

void ViewWorkflow::ShowExamGrid(bool exam) {
    window_.FieldView()->SetGridVisible(exam || gridChosen_);
}

void ViewWorkflow::ResetView() {
    LogoView* view = window_.FieldView();
    // In exam mode the whole picture is fitted into the view; otherwise the zoom returns to its
    // default.
    if (window_.Exam().On())
        view->FitPicture();
    else
        view->ZoomReset();
}

// The size in words and in pixels, the background and the grid. SVG and PDF are drawings made
// of lines: their size is the view's, and they enlarge without loss.
std::optional<ViewWorkflow::PictureOptions> ViewWorkflow::AskOptions(PictureFormat format) {
    // When a hook is set, it answers in place of the dialog, and whatever it returns is used.
    if (optionsHook_)
        return optionsHook_(format);
    QDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("PictureOptionsDialog"));
    dialog.setWindowTitle(tr("Сохранить рисунок"));
    auto* form = new QFormLayout(&dialog);

    static constexpr const char* kScaleWords[] = {
        QT_TR_NOOP("вдвое меньше"), QT_TR_NOOP("как на экране"), QT_TR_NOOP("вдвое больше"),
        QT_TR_NOOP("втрое больше"), QT_TR_NOOP("вчетверо больше")};
    static_assert(std::size(kScaleWords) == std::size(kOfferedScales));
    auto* size = new QComboBox(&dialog);
    size->setObjectName(QStringLiteral("PictureSize"));
    const QSize view = window_.FieldView()->size();
    for (std::size_t i = 0; i < std::size(kOfferedScales); ++i) {
        const int percent = kOfferedScales[i];
        // Sizes follow the view's size: a 640 × 480 view at 50 percent offers 320 × 240. max(1, …)
        // keeps each side at least one pixel.
        const int width =
            std::max(1, static_cast<int>(std::lround(view.width() * percent / 100.0)));
        const int height =
            std::max(1, static_cast<int>(std::lround(view.height() * percent / 100.0)));
        size->addItem(tr("%1 (%2 × %3 точек)").arg(tr(kScaleWords[i])).arg(width).arg(height),
                      percent);
    }
    // PNG preselects the last chosen scale; SVG and PDF always show 100 with the box disabled. A
    // scale that is not offered falls back to the second entry, whose words are "as on the
    // screen".
    const int chosen =
        size->findData(format == PictureFormat::Png ? lastOptions_.ScalePercent : 100);
    size->setCurrentIndex(chosen >= 0 ? chosen : 1);
    size->setEnabled(format == PictureFormat::Png);
    auto* sizeLabel = new QLabel(tr("&Размер:"), &dialog);
    sizeLabel->setBuddy(size);
    form->addRow(sizeLabel, size);
    if (format != PictureFormat::Png) {
        auto* note = new QLabel(tr("Рисунок SVG и PDF состоит из линий: его можно увеличивать "
                                   "без потери чёткости."),
                                &dialog);
        note->setWordWrap(true);
        form->addRow(QString(), note);
    }

    auto* backgrounds = new QButtonGroup(&dialog);
    auto* backgroundBox = new QVBoxLayout;
    // Each radio button's id in the group is its enum value, so checkedId converts straight back
    // to a PictureBackground.
    const std::pair<PictureBackground, QString> kinds[] = {
        {PictureBackground::Field, tr("как поле (голубой)")},
        {PictureBackground::White, tr("белый")},
        {PictureBackground::Transparent, tr("прозрачный")}};
    for (const auto& [kind, text] : kinds) {
        auto* button = new QRadioButton(text, &dialog);
        button->setObjectName(QStringLiteral("PictureBackground%1").arg(static_cast<int>(kind)));
        button->setChecked(kind == lastOptions_.Background);
        backgrounds->addButton(button, static_cast<int>(kind));
        backgroundBox->addWidget(button);
    }
    form->addRow(tr("Фон:"), backgroundBox);
    auto* grid = new QCheckBox(tr("С сеткой"), &dialog);
    grid->setObjectName(QStringLiteral("PictureGrid"));
    grid->setChecked(lastOptions_.Grid);
    form->addRow(grid);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancelling returns nothing, and SavePicture then stops without writing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PictureOptions{size->currentData().toInt(), grid->isChecked(),
                          static_cast<PictureBackground>(backgrounds->checkedId())};
}

QString ViewWorkflow::ProposedPictureName() const {
    const QString program = window_.FileName();
    // "square.LOGO" becomes "square", since the extension test ignores case; an unsaved program
    // takes the untitled text.
    QString name = program.isEmpty() ? Tr(texts::kUntitled) : QFileInfo(program).fileName();
    if (name.endsWith(QStringLiteral(".logo"), Qt::CaseInsensitive))
        name.chop(5);
    // This applies to a program named just ".logo", which leaves nothing after the chop.
    if (name.isEmpty())
        name = QStringLiteral("picture");
    // The last folder is used only if it still exists as a directory; otherwise the pictures
    // folder is used.
    const QString folder = !lastPictureFolder_.isEmpty() && QFileInfo(lastPictureFolder_).isDir()
                               ? lastPictureFolder_
                               : PicturesFolder();
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

void ViewWorkflow::SavePicture() {
    QString name = window_.Files().ShowFileDialog(FileWorkflow::DialogKind::Picture,
                                                  ProposedPictureName());
    if (name.isEmpty())
        return;
    // A name without a known extension is a PNG.
    std::optional<PictureFormat> format = PictureFormatFromPath(FileSystemName(name));
    // For example, "drawing" becomes "drawing.png" and is saved as PNG.
    if (!format) {
        name += QStringLiteral(".png");
        format = PictureFormat::Png;
    }
    const std::optional<PictureOptions> options = AskOptions(*format);
    if (!options)
        return;
    // The folder and options are remembered once the dialog is accepted, before rendering, so they
    // stay even if the file cannot be made.
    lastPictureFolder_ = QFileInfo(name).absolutePath();
    lastOptions_ = *options;
    // The percent is clamped and turned into a factor, so 200 gives 2.0.
    const double scale =
        std::clamp(options->ScalePercent, kMinScalePercent, kMaxScalePercent) / 100.0;
    std::string bytes;
    std::string error;
    // A rendering failure and a write failure are reported the same way, both with the absolute
    // path, and the first one stops before anything is written.
    if (!window_.FieldView()->PictureFile(*format, scale, options->Grid, bytes, error,
                                          options->Background)) {
        window_.ShowErrorMessage(Message(texts::kCannotCreateFile,
                                         QFileInfo(name).absoluteFilePath(),
                                         QString::fromStdString(error)));
        return;
    }
    const QString reason =
        WriteWholeFile(name, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!reason.isEmpty())
        window_.ShowErrorMessage(
            Message(texts::kCannotCreateFile, QFileInfo(name).absoluteFilePath(), reason));
}

void ViewWorkflow::CopyPicture() {
    window_.FieldView()->CopyPicture(false);
}

} // namespace kvirta
