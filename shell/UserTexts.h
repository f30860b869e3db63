// The user texts of the shell that sit on no window, in one table, and the exception that
// carries such a text to the message box.
#pragma once

#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QString>

namespace kvirta {

/// Translatable user texts (UTF-8). Pass them through Tr() before showing them.
namespace texts {
/// The product's name.
inline constexpr const char* kProductName = QT_TRANSLATE_NOOP("kvirta", "Квирта");
inline constexpr const char* kBeta = QT_TRANSLATE_NOOP("kvirta", "бета");
inline constexpr const char* kAlpha = QT_TRANSLATE_NOOP("kvirta", "альфа");
inline constexpr const char* kVersion = QT_TRANSLATE_NOOP("kvirta", "Версия");
inline constexpr const char* kTitlePrefix =
    QT_TRANSLATE_NOOP("kvirta", "Исполнитель «Квирта» Версия ");
inline constexpr const char* kUntitled = QT_TRANSLATE_NOOP("kvirta", "Безымянный.logo");
/// Filter of the include dialog: description, bar, pattern, and so on.
inline constexpr const char* kIncludeFilter =
    QT_TRANSLATE_NOOP("kvirta", "Файлы Квирты (*.logo)|*.logo|Все файлы (*.*)|*.*");
/// The file type identifier: names everything the file association registers.
inline constexpr const char* kFileTypeId = "Kvirta.LogoScript";
/// The file type's description.
inline constexpr const char* kFileTypeDescription =
    QT_TRANSLATE_NOOP("kvirta", "Файл программы Квирты");

/// Messages; each %s is filled in order (QString::asprintf, UTF-8 arguments).
inline constexpr const char* kCannotOpenFile =
    QT_TRANSLATE_NOOP("kvirta", "Cannot open file \"%s\". %s");
inline constexpr const char* kCannotCreateFile =
    QT_TRANSLATE_NOOP("kvirta", "Cannot create file \"%s\". %s");
inline constexpr const char* kUnableToWrite = QT_TRANSLATE_NOOP("kvirta", "Unable to write to %s");
inline constexpr const char* kSaveChanges =
    QT_TRANSLATE_NOOP("kvirta", "Сохранить изменения в «%s»?");
/// Reasons given as the second %s of kCannotOpenFile / kCannotCreateFile.
inline constexpr const char* kNotRegularFile = QT_TRANSLATE_NOOP("kvirta", "Not a regular file.");
inline constexpr const char* kReadOnlyFile = QT_TRANSLATE_NOOP("kvirta", "The file is read-only.");
inline constexpr const char* kFileDoesNotAnswer =
    QT_TRANSLATE_NOOP("kvirta", "The file did not answer within %s seconds.");
inline constexpr const char* kUnableToRead = QT_TRANSLATE_NOOP("kvirta", "Unable to read %s");
inline constexpr const char* kFolderNotCreated =
    QT_TRANSLATE_NOOP("kvirta", "The folder cannot be created.");
inline constexpr const char* kFileTooLarge =
    QT_TRANSLATE_NOOP("kvirta", "The file is larger than %s MB.");
} // namespace texts

/// The text in the current translation (the table's own text when none is installed).
inline QString Tr(const char* text) {
    return QCoreApplication::translate("kvirta", text);
}

/// A message (already translated) with its %s places filled in order.
inline QString Filled(const QString& format, const QString& a) {
    return QString::asprintf(format.toUtf8().constData(), a.toUtf8().constData());
}
inline QString Filled(const QString& format, const QString& a, const QString& b) {
    return QString::asprintf(format.toUtf8().constData(), a.toUtf8().constData(),
                             b.toUtf8().constData());
}

/// A message of the table translated, with its %s places filled in order.
inline QString Message(const char* format, const QString& a) {
    return Filled(Tr(format), a);
}
inline QString Message(const char* format, const QString& a, const QString& b) {
    return Filled(Tr(format), a, b);
}

/// A failure of the shell (file, settings, association) whose what() is the complete user
/// message in UTF-8, ready for the application's error message box.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()) {}
    /// The message as shown.
    QString Text() const { return QString::fromUtf8(what()); }
};

} // namespace kvirta
