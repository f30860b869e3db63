// The About dialog: product name, version, notice and the web, mail and licence buttons.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace kvirta {

/// The About dialog. Created once after the main window and shown modally by its
/// "О программе..." entry; the version line is set when it is created.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    /// The web page, mail address and licence file the buttons open.
    static QString HomePage();
    static QString EMail();
    static QString LicensePath();

    /// The thirteen lines of the notice, line 1 being "Версия " + VersionText().
    static QStringList MemoLines();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    QFrame* bevel1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* button3_ = nullptr;
    QPushButton* button4_ = nullptr;
};

/// The About dialog by its role.
using AboutDialog = TForm2;

} // namespace kvirta
