// What the window tests share (header only, like TestApplication.h): answering message boxes
// and other modal dialogs in place of the user, and showing a window active.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace kvirta::testing_support {

/// A test's text, written in UTF-8.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// Shows `window` and makes it the active one, so that its shortcuts work.
inline void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
}

/// Answers the message boxes of a window that asks through a hook (MainWindow::SetMessageHook)
/// and keeps what they said. An error (a critical box) is answered Ok; a question gets the
/// next queued answer, or the standing one when none is queued. A question with neither is a
/// failure of the test and is cancelled.
class MessageAnswers {
public:
    using Button = QMessageBox::StandardButton;

    /// The hook to give the window.
    std::function<Button(QMessageBox::Icon, const QString&, QMessageBox::StandardButtons)> Hook() {
        return [this](QMessageBox::Icon icon, const QString& text,
                      QMessageBox::StandardButtons buttons) { return Answer(icon, text, buttons); };
    }

    /// Answers to the coming questions, in order.
    void Queue(Button answer) { queued_.push_back(answer); }
    /// The answer to every question once the queue is empty.
    void AnswerAlways(Button answer) { always_ = answer; }
    /// Called at each message before it is answered (e.g. to note the state of a run).
    void OnMessage(std::function<void()> call) { onMessage_ = std::move(call); }

    /// The messages' texts and icons, in order.
    const QStringList& Texts() const { return texts_; }
    const std::vector<QMessageBox::Icon>& Icons() const { return icons_; }
    /// Answers queued but not asked for.
    std::size_t Unasked() const { return queued_.size(); }
    void Clear() {
        texts_.clear();
        icons_.clear();
    }

private:
    Button Answer(QMessageBox::Icon icon, const QString& text,
                  QMessageBox::StandardButtons buttons) {
        texts_ << text;
        icons_.push_back(icon);
        if (onMessage_)
            onMessage_();
        if (icon == QMessageBox::Critical)
            return QMessageBox::Ok;
        Button answer = always_;
        if (!queued_.empty()) {
            answer = queued_.front();
            queued_.pop_front();
        }
        if (answer == QMessageBox::NoButton) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return QMessageBox::Cancel;
        }
        EXPECT_TRUE(buttons.testFlag(answer)) << text.toStdString();
        return answer;
    }

    QStringList texts_;
    std::vector<QMessageBox::Icon> icons_;
    std::deque<Button> queued_;
    Button always_ = QMessageBox::NoButton;
    std::function<void()> onMessage_;
};

/// Answers the modal dialogs (message boxes, file and print dialogs) that come up while it
/// lives: each one, once it is the active modal widget, is handed to `answer`, which closes it
/// (accept(), reject(), close()). Keeps the title and, of a message box, the text of the last.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QDialog&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(kLookInterval);
    }
    enum Answer { Accept, Reject, Close };
    /// Gives every dialog the same answer.
    explicit ModalAnswers(Answer answer)
        : ModalAnswers([answer](QDialog& dialog) {
              if (answer == Accept)
                  dialog.accept();
              else if (answer == Reject)
                  dialog.reject();
              else
                  dialog.close();
          }) {}
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    int Count() const { return count_; }
    QString Title() const { return title_; }
    QString Text() const { return text_; }

private:
    // A dialog's own event loop waits for events: it is looked at soon after it is up.
    static constexpr std::chrono::milliseconds kLookInterval{1};

    void Look() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == answered_)
            return;
        // The same dialog is answered once, even if it stays up a moment after its answer.
        answered_ = dialog;
        ++count_;
        title_ = dialog->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            text_ = box->text();
        answer_(*dialog);
        if (!dialog->isVisible())
            answered_ = nullptr;
    }

    std::function<void(QDialog&)> answer_;
    QTimer timer_;
    QPointer<QDialog> answered_;
    int count_ = 0;
    QString title_;
    QString text_;
};

} // namespace kvirta::testing_support
