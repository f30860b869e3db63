// The window's recovery files: the editor's unsaved text written by a worker thread, and the
// dialog that offers what ended processes left.
#include "Recovery.h"

#include <unistd.h>

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "FileWorkflow.h"
#include "MainWindow.h"
#include "ProgramFile.h"
#include "RecoveryFile.h"
#include "RunWorkflow.h"
#include "UserTexts.h"

namespace kvirta {
namespace {

// Filled in by ReportFailure: the first %s is the recovery folder, the second the reason text that
// the worker thread sent with WriteFailed.
constexpr const char* kCannotKeep = QT_TRANSLATE_NOOP(
    "kvirta", "Несохранённый текст программы не удаётся сберечь на случай сбоя (%s): %s.\n\n"
              "Сохраните программу, чтобы не потерять её.");
constexpr const char* kDialogTitle = QT_TRANSLATE_NOOP("kvirta", "Восстановление программ");
constexpr const char* kDialogText = QT_TRANSLATE_NOOP(
    "kvirta", "Квирта была закрыта, не сохранив эти программы. Выберите программу и "
              "восстановите её (исходный файл не изменится, пока вы её не сохраните) или удалите "
              "её копию.");
constexpr const char* kRestore = QT_TRANSLATE_NOOP("kvirta", "Восстановить");
constexpr const char* kDiscard = QT_TRANSLATE_NOOP("kvirta", "Удалить копию");
constexpr const char* kLater = QT_TRANSLATE_NOOP("kvirta", "Позже");
constexpr const char* kCannotDiscard =
    QT_TRANSLATE_NOOP("kvirta", "Копию «%s» не удалось удалить: %s.");
/// Lines of a program shown in the dialog.
constexpr int kShownLines = 3;

// One counter for the whole process. Each Recovery takes the next value, so every window gets its
// own file name. The atomic increment means no two windows can get the same value.
std::atomic<int>& WindowCount() {
    static std::atomic<int> count{0};
    return count;
}

// An empty stored file name means the program was untitled when the copy was written.
QString ShownFileName(const RecoveryEntry& entry) {
    if (entry.Header.FileName.empty())
        return Tr(texts::kUntitled);
    return FileNameFromBytes(entry.Header.FileName);
}

// One entry of the dialog's list: the file, when it was written, its first lines.
QString EntryText(const RecoveryEntry& entry) {
    // SavedAt is in seconds since the epoch and is shown in local time.
    const QString when = QDateTime::fromSecsSinceEpoch(entry.Header.SavedAt)
                             .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QStringList lines = QString::fromUtf8(entry.Text.data(), qsizetype(entry.Text.size()))
                            .split(QLatin1Char('\n'));
    QStringList shown;
    // Blank and whitespace-only lines are skipped. Each kept line is cut to 80 characters. For
    // example, the text "\n\nforward 10\n" yields the single shown line "    forward 10".
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        shown << QStringLiteral("    ") + line.left(80);
        if (shown.size() == kShownLines)
            break;
    }
    // With no non-blank lines the entry is one line: name, dash and time.
    return ShownFileName(entry) + QStringLiteral(" — ") + when +
           (shown.isEmpty() ? QString() : QLatin1Char('\n') + shown.join(QLatin1Char('\n')));
}

} // namespace

// The worker thread is started last because it reads path_, folder_, name_ and the queue.
// Everything it touches must be initialised before it runs.
Recovery::Recovery(MainWindow& window)
    : QObject(&window), window_(window), folder_(RecoveryFolder()),
      name_(RecoveryFileName(WindowCount()++)), path_(folder_ + '/' + name_) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelay);
    connect(&timer_, &QTimer::timeout, this, &Recovery::WriteNow);
    QsciScintilla* editor = window_.Editor();
    connect(editor, &QsciScintilla::textChanged, this, &Recovery::Changed);
    connect(editor, &QsciScintilla::modificationChanged, this, &Recovery::ModificationChanged);
    // When a run starts, the text is written at once instead of waiting for the timer.
    connect(&window_.Running(), &RunWorkflow::Starting, this, &Recovery::WriteNow);
    // WriteFailed is emitted on the worker thread. The queued connection makes ReportFailure run
    // on the window's thread, where a message box can be shown.
    connect(this, &Recovery::WriteFailed, this, &Recovery::ReportFailure, Qt::QueuedConnection);
    worker_ = std::thread([this] { Work(); });
}

// The window goes: it was closed with the text saved or deliberately discarded, so its copy
// goes too.
Recovery::~Recovery() {
    // Post drops any pending write, so Remove is the last job. The worker returns only when the
    // queue is empty and ending_ is set, so the remove finishes before join returns.
    Post(Job::Remove);
    {
        const std::lock_guard<std::mutex> lock(lock_);
        ending_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Typing goes on: the first change since the last write is written kDelay later, however
// much follows it, so that steady typing is still written.
void Recovery::Changed() {
    // An active timer is not restarted, so the first change fixes when the write happens.
    if (window_.IsModified() && !timer_.isActive())
        timer_.start();
}

// Saved, reloaded or discarded: the copy is no longer needed.
void Recovery::ModificationChanged(bool modified) {
    if (modified) {
        Changed();
        return;
    }
    // Stopping the timer keeps a pending timed write from bringing the copy back after it is
    // removed.
    timer_.stop();
    Post(Job::Remove);
}

void Recovery::WriteNow() {
    // An explicit write (for example at the start of a run) cancels any timed write still waiting.
    timer_.stop();
    if (!window_.IsModified())
        return;
    // The editor's own buffer, read in place: the one copy made is the one the worker writes.
    QsciScintilla* editor = window_.Editor();
    // SCI_GETCHARACTERPOINTER gives the editor's contiguous buffer. A null pointer yields an empty
    // view. The view is only valid until the editor changes, so RecoveryBytes must copy it here on
    // the window's thread.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH);
    const auto* characters = static_cast<const char*>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const std::string_view text(characters, characters ? static_cast<std::size_t>(length) : 0);

    RecoveryHeader header = CurrentProcessHeader();
    const FileWorkflow& files = window_.Files();
    header.FileName = FileSystemName(files.FileName());
    header.DiskStamp = files.DiskStamp();
    header.Style = files.Style();
    header.Encoding = files.Encoding();
    header.SavedAt = QDateTime::currentSecsSinceEpoch();
    Post(Job::Write, RecoveryBytes(header, text));
}

// A new job replaces those not yet begun: only the latest state of the text matters.
void Recovery::Post(Job job, std::string bytes) {
    {
        const std::lock_guard<std::mutex> lock(lock_);
        // For example, two quick writes leave only the second queued, and a Remove posted after a
        // Write drops the write.
        jobs_.clear();
        jobs_.emplace_back(job, std::move(bytes));
    }
    wake_.notify_all();
}

void Recovery::Flush() {
    std::unique_lock<std::mutex> lock(lock_);
    // Blocks the calling thread until the queue is empty and no job is in progress. Checking busy_
    // matters because the queue is already empty while the last job runs.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void Recovery::Work() {
    std::unique_lock<std::mutex> lock(lock_);
    while (true) {
        // The predicate guards against spurious wakeups.
        wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (ending_)
                return;
            continue;
        }
        auto [job, bytes] = std::move(jobs_.front());
        jobs_.pop_front();
        // busy_ keeps Flush waiting while this job runs unlocked.
        busy_ = true;
        // The lock is released during file work, so Post on the window's thread never waits for
        // the disk.
        lock.unlock();
        std::string failure;
        if (job == Job::Remove) {
            ::unlink(path_.c_str());
        } else {
            // Prepares the folder before every write. An empty failure string means success.
            failure = PrepareRecoveryFolder(folder_);
            if (failure.empty())
                failure = WriteRecoveryFile(folder_, name_, bytes);
        }
        if (!failure.empty())
            emit WriteFailed(QString::fromStdString(failure));
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

// Said once per window: typing goes on, and the next writes are tried all the same.
void Recovery::ReportFailure(const QString& reason) {
    // reported_ is only touched on the window's thread, where the queued connection delivers the
    // failure.
    if (reported_)
        return;
    reported_ = true;
    window_.ShowErrorMessage(
        Message(kCannotKeep, QString::fromStdString(folder_), reason));
}

bool Recovery::Restore(const RecoveryEntry& entry) {
    // MayDiscardChanges may ask the user. When it refuses, nothing is changed and the dialog is
    // shown again.
    if (!window_.Files().MayDiscardChanges())
        return false;
    window_.Files().Restore(FileNameFromBytes(entry.Header.FileName),
                            QString::fromUtf8(entry.Text.data(), qsizetype(entry.Text.size()))
                                .split(QLatin1Char('\n')),
                            entry.Header.Style, entry.Header.Encoding, entry.Header.DiskStamp);
    // The text is this window's to keep now; the old copy goes only once the new one is there.
    WriteNow();
    // Waits for the write so the existence check below sees its result. If no file is there
    // afterwards, for example because the write failed, the old copy is kept.
    Flush();
    if (QFileInfo::exists(QString::fromStdString(path_)))
        ::unlink(entry.Path.c_str());
    return true;
}

void Recovery::OfferLeftovers() {
    // The dialog takes the latest entry to be the last one.
    std::vector<RecoveryEntry> entries = LeftoverRecoveryFiles(folder_);
    if (entries.empty())
        return;

    QDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("RecoveryDialog"));
    dialog.setWindowTitle(Tr(kDialogTitle));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(Tr(kDialogText), &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("RecoveryList"));
    for (const RecoveryEntry& entry : entries)
        list->addItem(EntryText(entry));
    // With a single entry this selects row 0.
    list->setCurrentRow(static_cast<int>(entries.size()) - 1); // the latest
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* restore = buttons->addButton(Tr(kRestore), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("RestoreButton"));
    QPushButton* discard = buttons->addButton(Tr(kDiscard), QDialogButtonBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("DiscardButton"));
    QPushButton* later = buttons->addButton(Tr(kLater), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("LaterButton"));
    layout->addWidget(buttons);
    dialog.resize(560, 320);

    // The lambdas capture dialog, list and entries by reference. All three live until exec
    // returns.
    connect(restore, &QPushButton::clicked, &dialog, [&] {
        const int row = list->currentRow();
        if (row < 0)
            return;
        // The dialog is hidden while the editor is asked to restore. If the restore is refused, it
        // is shown again so another choice can be made.
        dialog.hide();
        if (Restore(entries[std::size_t(row)]))
            dialog.accept();
        else
            dialog.show();
    });
    connect(discard, &QPushButton::clicked, &dialog, [&] {
        const int row = list->currentRow();
        if (row < 0)
            return;
        const RecoveryEntry& entry = entries[std::size_t(row)];
        // ENOENT counts as success: a copy that is already gone is simply dropped from the list.
        if (::unlink(entry.Path.c_str()) != 0 && errno != ENOENT) {
            window_.ShowErrorMessage(Message(kCannotDiscard, ShownFileName(entry),
                                             QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
        // entries and the list's rows are removed together, so a row number keeps indexing the
        // same entry.
        entries.erase(entries.begin() + row);
        delete list->takeItem(row);
        if (entries.empty())
            dialog.accept();
    });
    // Later leaves the files in place, so they are offered again the next time.
    connect(later, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.exec();
}

} // namespace kvirta
