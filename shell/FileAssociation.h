// Registration of the .logo file type with the freedesktop desktop: a shared-mime-info
// package, a desktop entry and the default application in mimeapps.list.
#pragma once

#include <QString>

namespace kvirta {

/// The MIME type registered for *.logo.
inline constexpr const char* kLogoMimeType = "text/x-kvirta-logo";

/// The files the association consists of, for the current XDG folders.
struct AssociationFiles {
    QString MimePackage;  ///< $XDG_DATA_HOME/mime/packages/Kvirta.LogoScript.xml
    QString DesktopEntry; ///< $XDG_DATA_HOME/applications/Kvirta.LogoScript.desktop
    QString MimeApps;     ///< $XDG_CONFIG_HOME/mimeapps.list
};

/// The association's files under $XDG_DATA_HOME (default ~/.local/share) and
/// $XDG_CONFIG_HOME (default ~/.config), read from the environment at each call.
AssociationFiles AssociationPaths();

/// True exactly when the program's registration (its desktop entry) exists.
bool IsAssociated();

/// Registers (true) or removes (false) the association for the executable at `executable`.
/// Registering writes the MIME package, the desktop entry (Exec: the quoted executable path
/// and %f; Icon: "kvirta") and makes it the default for the type in mimeapps.list, keeping
/// every other line there. Removing deletes the two files and only those mimeapps.list
/// entries that name Kvirta.LogoScript.desktop; another program's association is left alone;
/// a refused deletion is silent. Afterwards the desktop caches are refreshed when
/// update-mime-database / update-desktop-database are installed.
/// A failed write throws UserError ("Cannot create file ...") and skips the later steps.
void Associate(bool on, const QString& executable);

/// Associate() for the running executable.
void Associate(bool on);

/// The desktop entry's Exec value for an executable: the path quoted and escaped per the
/// Desktop Entry Specification (line breaks and tabs as the format's escapes), a space and
/// "%f", ready to be written into the file.
QString DesktopExecLine(const QString& executable);

} // namespace kvirta
