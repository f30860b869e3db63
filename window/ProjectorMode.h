// The "Для проектора" switch of the View menu: the window set for a class that reads the
// screen from the back of the room. One switch enlarges the text of every part (the editor,
// the messages, the status bar, the counts, the menus and the tool bar), thickens the lines of
// the picture on the screen and widens the editor; it is kept in the settings file.
#pragma once

#include <QList>
#include <QObject>

namespace kvirta {

class MainWindow;

class ProjectorMode : public QObject {
    Q_OBJECT

public:
    /// With the switch on, the text of the menus, the tool bar, the status bar and the counts
    /// is this much larger (the status bar of exam notation still fits 1920 pixels)...
    static constexpr double kScale = 1.5;
    /// ... the text of the editor and the messages, which the class reads, this much (20
    /// lines of a program and a diagnostic fit one above the other at 1920 x 1080)...
    static constexpr double kReadingScale = 2.5;
    /// ... and the lines of the picture on the screen this much wider.
    static constexpr double kLineScale = 2.0;
    /// The least share of the splitter's width that the switch gives the editor.
    static constexpr double kEditorShare = 0.45;

    /// Takes the switch from the settings file.
    explicit ProjectorMode(MainWindow& window);
    /// Once the window has its parts: sets it for the projector when the switch is on.
    void Restore();

    bool On() const { return on_; }
    /// kScale while the switch is on, 1 otherwise.
    double Scale() const { return on_ ? kScale : 1.0; }
    double ReadingScale() const { return on_ ? kReadingScale : 1.0; }
    double LineScale() const { return on_ ? kLineScale : 1.0; }
    /// Sets the window for the projector or back, and keeps the choice in the settings file (a
    /// failed write is said in a message box; the window stays as chosen).
    void SetOn(bool on);
    void Switch() { SetOn(!on_); }

private:
    void Apply();
    void ShareSplitter();

    MainWindow& window_;
    bool on_ = false;
    // The splitter's sizes before the switch widened the editor; empty when not known.
    QList<int> normalSizes_;
};

} // namespace kvirta
