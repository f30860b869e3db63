// The language of the interface: Russian (the texts of the sources) or English. It is chosen
// in the settings or follows the desktop's locale, and is carried by Qt translators: the
// program's own (translations/kvirta_<code>.qm) and Qt's (qtbase_<code>.qm).
#pragma once

#include <optional>

#include <QString>

namespace kvirta {

class Settings;

enum class Language { Russian, English };

/// "ru" or "en".
QString LanguageCode(Language language);
/// The language of a code of the settings ("ru", "en", any case); nothing for anything else.
std::optional<Language> LanguageFromCode(const QString& code);

/// The language of a POSIX locale name ("en_US.UTF-8", "ru_RU.UTF-8", "C"): English for an
/// English locale, Russian for any other.
Language LanguageOfLocale(const QString& locale);
/// The language of the desktop's locale, by the first of LC_ALL, LC_MESSAGES and LANG that is
/// set and not empty (Russian when none is).
Language DesktopLanguage();
/// The language the interface starts in: the one the settings name, else the desktop's.
Language StartupLanguage(const Settings& settings);

/// The language of the interface now (Russian until SetLanguage is called).
Language CurrentLanguage();
/// Makes `language` the interface's: replaces the translators installed by an earlier call
/// with the program's and Qt's translations into it (a missing file is skipped silently: the
/// texts then stay as the sources have them). Installing and removing translators sends every
/// widget a LanguageChange event, on which it sets its texts again. Needs an application
/// object.
void SetLanguage(Language language);

/// The folder of the program's translations: ApplicationDir() + "/translations".
QString TranslationsDir();
/// The help folder of a language: ApplicationDir() + "/Help" for Russian, "/Help/en" for
/// English (the Russian folder when there is no English one).
QString HelpDirOf(Language language);

} // namespace kvirta
