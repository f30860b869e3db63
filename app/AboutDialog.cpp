// The About dialog.
#include "AboutDialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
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

#include "AppPaths.h"
#include "HelpWindow.h"
#include "UserTexts.h"
#include "Version.h"
#include "Versions.h"

namespace kvirta {
namespace {

// Looks for the program icon in three places in turn: the desktop icon theme, the application's
// window icon, then a kvirta.svg beside the executable. Each later step runs only while the icon
// is still null, so a null icon comes back when none is found.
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

// Auto-default is turned off so that Enter goes only to a button made default on purpose (OK
// here), not to whichever button last had focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

} // namespace

// Lays every widget out at absolute positions inside a fixed 421 by 272 box and wires the buttons.
// FormCreate comes last because it measures memo1_ after its geometry is set.
TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("О программе..."));
    // The absolute geometries below assume exactly this size, so the dialog must not be resizable.
    setFixedSize(421, 272);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(8, 16, 32, 32);
    const QIcon icon = ProgramIcon();
    if (!icon.isNull())
        image1_->setPixmap(icon.pixmap(32, 32));

    label1_ = new QLabel(Tr(texts::kProductName), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    label1_->move(56, 16);
    label1_->adjustSize();

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    // The box begins just under the bold name at y 16 and ends at y 209, above the separator at y
    // 229.
    memo1_->setGeometry(56, 32, 343, 177);
    memo1_->setReadOnly(true);
    memo1_->setFrameStyle(QFrame::NoFrame);
    memo1_->setBackgroundVisible(false);
    QPalette palette = memo1_->palette();
    // The edit background (Base) takes the dialog's Window colour, so the read-only box blends
    // into the dialog.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    memo1_->setPalette(palette);
    memo1_->document()->setDocumentMargin(0);
    // FormCreate replaces this text with MemoLines at the end of the constructor.
    memo1_->setPlainText(QStringLiteral("Версия 1.1 бета"));

    bevel1_ = new QFrame(this);
    bevel1_->setObjectName(QStringLiteral("Bevel1"));
    bevel1_->setFrameShape(QFrame::HLine);
    bevel1_->setFrameShadow(QFrame::Sunken);
    // 272 − 43 puts the separator at y 229, just above the button row at y 240.
    bevel1_->setGeometry(0, 272 - 43, 421, 2);

    button1_ = MakeButton(this, "Button1", QStringLiteral("OK"), {338, 240, 75, 23});
    button1_->setDefault(true);
    button2_ = MakeButton(this, "Button2", QStringLiteral("Web-сайт..."), {8, 240, 75, 23});
    button3_ = MakeButton(this, "Button3", QStringLiteral("E-mail..."), {88, 240, 75, 23});
    button4_ = MakeButton(this, "Button4", QStringLiteral("Лицензия..."), {169, 240, 88, 23});

    // The dialog and the listed widgets get the licence help topic.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{this, image1_, label1_, bevel1_, button1_, memo1_})
        SetHelpContext(widget, help::kLicence); // the licence topic

    // F1 shows the topic of the focused control. The dialog blocks only the main window, so
    // that the help window it opens can be used.
    setWindowModality(Qt::WindowModal);
    // The shortcut is parented to the dialog, so it fires only while the dialog's window is
    // active.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { ShowFocusedHelp(); });

    connect(button1_, &QPushButton::clicked, this, &QDialog::accept);
    connect(button2_, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(button4_, &QPushButton::clicked, this, &TForm2::Button4Click);

    FormCreate();
}

QString TForm2::HomePage() {
    return QString::fromUtf8(kHomePage);
}

QString TForm2::EMail() {
    return QString::fromUtf8(kEMail);
}

QString TForm2::LicensePath() {
    return ApplicationDir() + QStringLiteral("/License.txt");
}

QStringList TForm2::MemoLines() {
    const QString space = QStringLiteral(" ");
    return {Tr(texts::kVersion) + space + VersionText(),
            QStringLiteral("© Разработчики Квирты, 2005–2026"),
            QString(),
            space,
            space,
            space,
            space,
            space,
            space,
            QString(),
            QString(),
            QStringLiteral("Веб-сайт: ") + HomePage(),
            QStringLiteral("E-mail: ") + EMail()};
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base show handling runs first. Focus then returns to OK each time the dialog is shown,
    // even if another button had it before.
    button1_->setFocus(Qt::OtherFocusReason);
}

void TForm2::FormCreate() {
    const QStringList lines = MemoLines();
    memo1_->setPlainText(lines.join(QLatin1Char('\n')));
    // The box keeps its size; a large system font is made smaller until every line fits.
    QFont font = memo1_->font();
    // Example: with a line spacing of 16 pixels, 13 lines need 208 > 177 pixels, so the size drops
    // by 0.5 points until the spacing is at most 13. The loop stops at 6 points even if the lines
    // still overflow. A font sized in pixels reports −1 points and is left as it is.
    while (QFontMetrics(font).lineSpacing() * lines.size() > memo1_->height() &&
           font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    memo1_->setFont(font);
}

void TForm2::Button2Click() {
    QDesktopServices::openUrl(QUrl(HomePage()));
}

void TForm2::Button3Click() {
    // The mailto: scheme makes the desktop hand the address to its default mail program.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + EMail()));
}

void TForm2::Button4Click() {
    const QString path = LicensePath();
    // A folder at that path also fails this check and gets the warning.
    if (!QFileInfo(path).isFile()) {
        // Handing a missing file to the desktop would fail without a word.
        auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationName(),
                                    QStringLiteral("Файл лицензии не найден: ") + path,
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("MissingLicenceBox"));
        // open() shows the box window-modal without blocking. The method returns at once, and the
        // box deletes itself when dismissed, so no pointer to it is kept.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace kvirta
