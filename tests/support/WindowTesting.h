// What the window tests share (header only, like TestApplication.h): answering message boxes
// and other modal dialogs in place of the user, doing things once a condition holds while the
// event loop runs (during a run of the window, in a pause), a safety net for runs, and showing
// a window active.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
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

/// The first "X = <whole number>, Y = <whole number>" in `text` (a tool tip that gives the
/// turtle's place on the field in pixels); empty when there is none.
inline QString FieldPositionIn(const QString& text) {
    static const QRegularExpression kPosition(QStringLiteral("X = -?\\d+, Y = -?\\d+"));
    return kPosition.match(text).captured(0);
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

/// Does things in order while the event loop runs, each once its condition holds: looks at
/// every pass of an event loop (in a run of the window that is at its pumps and in its pauses)
/// and acts inside that loop, e.g. in the pause a run waits in. Looking stops when the last
/// step is done or this goes.
class ConditionSteps {
public:
    ConditionSteps() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    }
    ConditionSteps(const ConditionSteps&) = delete;
    ConditionSteps& operator=(const ConditionSteps&) = delete;

    /// Adds a step: `act` once `ready` holds (and the steps before it are done).
    ConditionSteps& Then(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
        if (!timer_.isActive() && done_ < steps_.size())
            timer_.start(kLookInterval);
        return *this;
    }

    bool AllDone() const { return done_ == steps_.size(); }

private:
    // Every pass of an event loop looks, also a single processEvents() of a run's pump or of a
    // compilation delivering its lines.
    static constexpr std::chrono::milliseconds kLookInterval{0};

    struct Step {
        std::function<bool()> Ready;
        std::function<void()> Act;
    };

    void Look() {
        // A step may serve events itself; the next look waits until it has returned.
        if (looking_)
            return;
        looking_ = true;
        while (done_ < steps_.size() && steps_[done_].Ready()) {
            const std::size_t step = done_++;
            steps_[step].Act();
        }
        if (done_ == steps_.size())
            timer_.stop();
        looking_ = false;
    }

    QTimer timer_;
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    bool looking_ = false;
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

/// A run that ignores the test's request still ends: `stop` is called once after a time far
/// longer than any run of a test should take, and Fired() tells the test that it was needed.
class SafetyNet {
public:
    explicit SafetyNet(std::function<void()> stop,
                       std::chrono::milliseconds after = std::chrono::seconds(60)) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, stop = std::move(stop)] {
            fired_ = true;
            stop();
        });
        timer_.start(after);
    }
    SafetyNet(const SafetyNet&) = delete;
    SafetyNet& operator=(const SafetyNet&) = delete;

    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

/// Counts the times the event loop is about to wait for events while this is armed: an event
/// loop that has been told to end (a pause cut short) returns without waiting again.
class EventLoopWaits {
public:
    EventLoopWaits() {
        connection_ =
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, [this] { count_ += armed_; });
    }
    ~EventLoopWaits() { QObject::disconnect(connection_); }
    EventLoopWaits(const EventLoopWaits&) = delete;
    EventLoopWaits& operator=(const EventLoopWaits&) = delete;

    void Arm() { armed_ = true; }
    void Disarm() { armed_ = false; }
    int Count() const { return count_; }

private:
    QMetaObject::Connection connection_;
    bool armed_ = false;
    int count_ = 0;
};

} // namespace kvirta::testing_support
