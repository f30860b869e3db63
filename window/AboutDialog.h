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
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    /// The web page, mail address and licence file the buttons open.
    static QString HomePage();
    static QString EMail();
    static QString LicensePath();

    /// The thirteen lines of the notice, line 1 being "Версия " + VersionText().
    static QStringList MemoLines();

protected:
    void showEvent(QShowEvent* event) override;
    /// On a change of language, sets the texts again.
    void changeEvent(QEvent* event) override;

private:
    void SetTexts();
    void FillNotice();
    void OpenHomePage();
    void WriteMail();
    void OpenLicence();
    void ShowLicenceText(const QString& path);

    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QPlainTextEdit* notice_ = nullptr;
    QFrame* rule_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* webButton_ = nullptr;
    QPushButton* mailButton_ = nullptr;
    QPushButton* licenceButton_ = nullptr;
};

} // namespace kvirta
