// The About dialog.
#include "AboutDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "AppPaths.h"
#include "HelpWindow.h"
#include "UserTexts.h"
#include "Version.h"
#include "Versions.h"

namespace kvirta {
namespace {

// Takes the theme's icon, then the application's window icon, then kvirta.svg beside the
// executable. The result can still be null, and the caller then leaves the label without a
// picture.
QIcon ProgramIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("kvirta"));
    if (icon.isNull())
        icon = QGuiApplication::windowIcon();
    if (icon.isNull()) {
        const QString bundled = ApplicationDir() + QStringLiteral("/kvirta.svg");
        if (QFile::exists(bundled))
            icon = QIcon(bundled);
    }
    return icon;
}

// With auto-default off, a focused button does not take Enter for itself. Enter stays with the OK
// button, which is made the default.
QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDialog"));
    // Every widget gets fixed pixel geometry instead of a layout. The rule sits 43 pixels above
    // the bottom (y 229), just over the button row at y 240.
    setFixedSize(421, 272);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("Image1"));
    icon_->setGeometry(8, 16, 32, 32);
    const QIcon icon = ProgramIcon();
    if (!icon.isNull())
        icon_->setPixmap(icon.pixmap(32, 32));

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("Label1"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->move(56, 16);

    notice_ = new QPlainTextEdit(this);
    notice_->setObjectName(QStringLiteral("Memo1"));
    notice_->setGeometry(56, 32, 343, 177);
    notice_->setReadOnly(true);
    notice_->setFrameStyle(QFrame::NoFrame);
    notice_->setBackgroundVisible(false);
    // The read-only box takes the window's colour as its base, and its document margin is zero. It
    // then reads like a label, with the text aligned with the title at x 56.
    QPalette palette = notice_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    notice_->setPalette(palette);
    notice_->document()->setDocumentMargin(0);

    rule_ = new QFrame(this);
    rule_->setObjectName(QStringLiteral("Bevel1"));
    rule_->setFrameShape(QFrame::HLine);
    rule_->setFrameShadow(QFrame::Sunken);
    rule_->setGeometry(0, 272 - 43, 421, 2);

    okButton_ = MakeButton(this, "Button1", {338, 240, 75, 23});
    okButton_->setDefault(true);
    webButton_ = MakeButton(this, "Button2", {8, 240, 75, 23});
    mailButton_ = MakeButton(this, "Button3", {88, 240, 75, 23});
    licenceButton_ = MakeButton(this, "Button4", {169, 240, 88, 23});

    for (QWidget* widget :
         std::initializer_list<QWidget*>{this, icon_, title_, rule_, okButton_, notice_})
        SetHelpContext(widget, help::kLicence); // the licence topic

    // F1 shows the topic of the focused control. The dialog blocks only the main window, so
    // that the help window it opens can be used.
    setWindowModality(Qt::WindowModal);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { ShowFocusedHelp(); });

    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(webButton_, &QPushButton::clicked, this, &AboutDialog::OpenHomePage);
    connect(mailButton_, &QPushButton::clicked, this, &AboutDialog::WriteMail);
    connect(licenceButton_, &QPushButton::clicked, this, &AboutDialog::OpenLicence);

    // SetTexts comes last because it writes into every widget made above.
    SetTexts();
}

// Runs again on each language change. adjustSize is needed because the title was only moved, not
// sized, so it must grow to the new text.
void AboutDialog::SetTexts() {
    setWindowTitle(tr("О программе..."));
    title_->setText(Tr(texts::kProductName));
    title_->adjustSize();
    okButton_->setText(tr("OK"));
    webButton_->setText(tr("Web-сайт..."));
    mailButton_->setText(tr("E-mail..."));
    licenceButton_->setText(tr("Лицензия..."));
    FillNotice();
}

void AboutDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        SetTexts();
}

QString AboutDialog::HomePage() {
    return QString::fromUtf8(kHomePage);
}

QString AboutDialog::EMail() {
    return QString::fromUtf8(kEMail);
}

QString AboutDialog::LicensePath() {
    return ApplicationDir() + QStringLiteral("/License.txt");
}

// Thirteen lines, the blank and single-space ones included. They all count in FillNotice's height
// check.
QStringList AboutDialog::MemoLines() {
    const QString space = QStringLiteral(" ");
    return {Tr(texts::kVersion) + space + VersionText(),
            tr("© Разработчики Квирты, 2005–2026"),
            QString(),
            space,
            space,
            space,
            space,
            space,
            space,
            QString(),
            QString(),
            tr("Веб-сайт: ") + HomePage(),
            tr("E-mail: ") + EMail()};
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to OK on every showing, not only the first.
    okButton_->setFocus(Qt::OtherFocusReason);
}

void AboutDialog::FillNotice() {
    const QStringList lines = MemoLines();
    notice_->setPlainText(lines.join(QLatin1Char('\n')));
    // The box keeps its size; a large system font is made smaller until every line fits.
    QFont font = notice_->font();
    // For example, 13 lines at a spacing of 15 need 195 pixels, more than the box's 177. The font
    // shrinks by half a point until the spacing is 13 or less (169 pixels), but never below 6
    // points. A font sized in pixels reports a point size of -1 and is left as it is.
    while (QFontMetrics(font).lineSpacing() * lines.size() > notice_->height() &&
           font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    notice_->setFont(font);
}

void AboutDialog::OpenHomePage() {
    QDesktopServices::openUrl(QUrl(HomePage()));
}

void AboutDialog::WriteMail() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + EMail()));
}

void AboutDialog::OpenLicence() {
    const QString path = LicensePath();
    // The warning is opened without blocking and deletes itself when closed.
    if (!QFileInfo(path).isFile()) {
        // Handing a missing file to the desktop would fail without a word.
        auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationName(),
                                    tr("Файл лицензии не найден: ") + path, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("MissingLicenceBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    // Without a program of the desktop to show it, the licence is shown here.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowLicenceText(path);
}

void AboutDialog::ShowLicenceText(const QString& path) {
    QFile file(path);
    // A file that exists but cannot be opened shows the same not-found text.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                        : tr("Файл лицензии не найден: ") + path;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("LicenceText"));
    // The viewer is parented to the About dialog and deleted on close, so each call makes a fresh
    // one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Лицензия"));
    dialog->resize(640, 480);
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(text, dialog);
    view->setObjectName(QStringLiteral("LicenceView"));
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so it emits rejected(), which is tied to close() here.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->open();
}

} // namespace kvirta
