// The picture's side of the window: the pointer, heading and zoom in the status bar, the grid,
// saving and copying the picture, and the view's state kept in the settings file between runs
// of the program.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "PictureExport.h"

class QLabel;

namespace kvirta {

class MainWindow;
class StatusLabel;

class ViewWorkflow : public QObject {
    Q_OBJECT

public:
    /// What "Сохранить рисунок..." asks after the file name.
    struct PictureOptions {
        int ScalePercent = 100; ///< PNG only: the picture's size against the view's
        bool Grid = false;      ///< the grid drawn under the picture
        PictureBackground Background = PictureBackground::Field;
    };
    /// The sizes the options offer for a PNG, in percent of the view's size.
    static constexpr int kOfferedScales[] = {50, 100, 200, 300, 400};
    /// Stands in for the options dialog (tests); nothing means cancelled.
    using OptionsHook = std::function<std::optional<PictureOptions>(PictureFormat format)>;

    static constexpr int kMinScalePercent = 10;
    static constexpr int kMaxScalePercent = 1000;

    explicit ViewWorkflow(MainWindow& window);

    void SetOptionsHook(OptionsHook hook) { optionsHook_ = std::move(hook); }

    /// The grid action: shows or hides the grid and remembers the choice.
    void SwitchGrid();
    /// Exam notation shows the grid whatever was chosen; without it the choice holds again.
    void ShowExamGrid(bool exam);
    /// The view a new program starts with: 100% with the start point at the centre, or in
    /// exam notation the whole picture fitted.
    void ResetView();
    void SavePicture();
    void CopyPicture();
    /// The name the picture's file dialog starts at: the program's name (or the untitled one)
    /// with ".png", in the folder of the last picture saved here or else the user's pictures
    /// folder (PicturesFolder).
    QString ProposedPictureName() const;

    /// Sets the status bar's texts again in the interface's language.
    void SetTexts();
    /// Keeps the zoom of the view and the editor, the grid and the speed in the settings file
    /// when they differ from what it held at start-up.
    void Remember();

private:
    void Restore();
    void ShowPointer(double x, double y);
    // `degrees` as the turtle keeps them, counter-clockwise from up; shown as a compass.
    void ShowHeading(int degrees);
    void ShowZoom(int percent);
    std::optional<PictureOptions> AskOptions(PictureFormat format);
    void WriteSetting(int index, int value, int& kept);

    MainWindow& window_;
    QLabel* pointer_ = nullptr;
    StatusLabel* heading_ = nullptr;
    QLabel* zoom_ = nullptr;
    OptionsHook optionsHook_;
    QString lastPictureFolder_;
    // What the options dialog chose last, offered again.
    PictureOptions lastOptions_;
    bool gridChosen_ = false;
    int headingDegrees_ = 0;
    // The values the settings file held at start-up (-1: none).
    int keptViewZoom_ = -1;
    int keptGrid_ = -1;
    int keptEditorZoom_ = -1;
    int keptSpeed_ = -1;
};

} // namespace kvirta
