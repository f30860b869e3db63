// The window's recovery of unsaved typing: a copy of the editor's text kept in the user's state
// folder while it differs from the file, and the offer of copies that ended processes left.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace kvirta {

class MainWindow;
struct RecoveryEntry;

/// Keeps the recovery file of one window: written (off the user-interface thread) within
/// kDelay of a change and before every run while the text is unsaved, removed once the text
/// is saved or deliberately discarded, and when the window goes.
class Recovery : public QObject {
    Q_OBJECT

public:
    /// The longest time a change waits before it is written.
    static constexpr std::chrono::milliseconds kDelay{1000};

    explicit Recovery(MainWindow& window);
    ~Recovery() override;
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    /// The recovery file of this window (whether or not it exists now).
    const std::string& FilePath() const { return path_; }
    /// Takes the editor's text now and has it written, when it is unsaved.
    void WriteNow();
    /// Waits until every write and removal asked for so far is done (tests, and the end).
    void Flush();

    /// Offers the recovery files that ended processes left, in one dialog: the one chosen to
    /// restore comes into the editor as modified text (the original file is not touched), one
    /// discarded is deleted, the rest stay for the next start.
    void OfferLeftovers();
    /// Restores a leftover into the editor, as the dialog's "restore" does.
    bool Restore(const RecoveryEntry& entry);

signals:
    /// A write failed (reported once per window); `reason` is the system's.
    void WriteFailed(const QString& reason);

private:
    enum class Job { Write, Remove };

    void Changed();
    void ModificationChanged(bool modified);
    void Post(Job job, std::string bytes = {});
    void Work();
    void ReportFailure(const QString& reason);

    MainWindow& window_;
    std::string folder_;
    std::string name_;
    std::string path_;
    QTimer timer_;
    bool reported_ = false;

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<Job, std::string>> jobs_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread worker_;
};

} // namespace kvirta
