// Fuzz target of the settings file: any file content, then one setting written. Each setting
// reads back as at most 2047 characters; the one written reads back as written, and the
// others as they were.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "Settings.h"
#include "UserTexts.h"

namespace {

QString& SettingsPath() {
    static QString path;
    return path;
}

void RemoveSettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(SettingsPath().toStdString()).parent_path(),
                                ignored);
}

// A value that the file can hold as it is: one line, no blanks at its ends, not quoted, and
// not longer than a setting may be.
bool KeepsAsWritten(const QString& value) {
    const bool quoted = value.size() >= 2 &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                        value.back() == value.front();
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
           value == value.trimmed() && !quoted && value.size() <= 2047 &&
           value.toUtf8() == value.toUtf8().trimmed();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    std::string pattern = (folder / "kvirta-settings-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    SettingsPath() = QString::fromStdString(pattern + "/kvirta.ini");
    std::atexit(RemoveSettingsFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int index = input.ConsumeIntegralInRange(-1, kvirta::kSettingCount);
    const QString value = QString::fromUtf8(input.ConsumeRandomLengthString(64));
    const std::string file = input.ConsumeRemainingBytesAsString();
    {
        QFile out(SettingsPath());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(file.data(), static_cast<qint64>(file.size()));
    }

    kvirta::Settings settings(SettingsPath());
    QString before[kvirta::kSettingCount];
    for (int i = 0; i < kvirta::kSettingCount; ++i) {
        before[i] = settings.ReadSetting(i);
        if (before[i].size() > 2047)
            std::abort();
    }
    if (!settings.ReadSetting(index).isEmpty() && (index < 0 || index >= kvirta::kSettingCount))
        std::abort();
    try {
        settings.WriteSetting(index, value);
    } catch (const kvirta::UserError&) {
        std::abort(); // the folder is writable
    }
    for (int i = 0; i < kvirta::kSettingCount; ++i) {
        const QString now = settings.ReadSetting(i);
        if (i != index && now != before[i])
            std::abort();
        if (i == index && KeepsAsWritten(value) && now != value)
            std::abort();
    }
    return 0;
}
