// What the window tells a screen reader and how it is used without a mouse: the names and
// descriptions of its parts, the picture's description of itself, and the keys that move
// between the panes.
#pragma once

#include <QList>
#include <QString>

class QMainWindow;
class QWidget;

namespace kvirta {

class LogoView;

/// Makes the window's parts speak to assistive technology, once per application: the picture's
/// own accessible interface, and the naming of every window's controls when the window is
/// shown (NameControls), so that a dialog made later is named as it comes up.
void InstallAccessibility();

/// Gives the controls under `root` (root included) their accessible names and descriptions in
/// the interface's language: a part listed by object name in the table of named parts takes
/// the table's texts; any other control that would have no name takes one from its tool tip,
/// its what's-this text or its status tip. Call it again after a change of language.
void NameControls(QWidget* root);

/// The accessible name the table gives the object name `objectName` (translated); empty when
/// it has none.
QString PartName(const QString& objectName);

/// What the picture says of itself: the lines drawn, the turtle's position (turtle units, Y
/// up) and its heading as a compass gives it (0° up, growing clockwise).
QString PictureDescription(const LogoView& view);
/// Gives the picture the description of what it shows now, which assistive technology is
/// told of (after a run, when the picture is cleared, on a change of language).
void AnnouncePicture(LogoView& view);

/// The panes of the main window that F6 goes round, in order, those shown now: the editor,
/// the messages, the picture, the counts panel.
QList<QWidget*> Panes(const QWidget& window);
/// Gives the focus to the pane after (or before) the one that holds it.
void FocusNextPane(const QWidget& window, bool forward);
/// F6 and Shift+F6 go round the panes; Tab goes through them in the same order.
void InstallPaneKeys(QMainWindow& window);

} // namespace kvirta
