// The window set for the projector: larger text, thicker lines, a wider editor.
#include "ProjectorMode.h"

#include <QSplitter>

#include <algorithm>
#include <cmath>

#include "LogoView.h"
#include "MainWindow.h"
#include "Settings.h"
#include "UserTexts.h"

namespace kvirta {

ProjectorMode::ProjectorMode(MainWindow& window) : QObject(&window), window_(window) {
    if (Settings* settings = window.IniFile())
        on_ = settings->ReadSetting(kProjector) == QLatin1String("1");
}

void ProjectorMode::Restore() {
    if (on_)
        Apply();
}

void ProjectorMode::SetOn(bool on) {
    if (on != on_) {
        on_ = on;
        Apply();
    }
    if (Settings* settings = window_.IniFile()) {
        try {
            settings->WriteSetting(kProjector, on ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const UserError& error) {
            window_.ShowErrorMessage(error.Text());
        }
    }
    window_.UpdateActions();
}

void ProjectorMode::Apply() {
    window_.SetTextScale(Scale(), ReadingScale());
    window_.FieldView()->SetLineScale(LineScale());
    ShareSplitter();
}

// On: the editor gets at least kEditorShare of the width and half of what the window gains;
// off: the sizes from before, or the field two thirds when they are not known.
void ProjectorMode::ShareSplitter() {
    QSplitter* splitter = window_.Splitter();
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    if (on_) {
        normalSizes_ = sizes;
        const int editor = std::max(sizes[1], static_cast<int>(std::lround(total * kEditorShare)));
        splitter->setSizes({total - editor, editor});
        splitter->setStretchFactor(1, 1);
        return;
    }
    splitter->setStretchFactor(1, 0);
    if (normalSizes_.size() == 2 && normalSizes_[0] + normalSizes_[1] == total)
        splitter->setSizes(normalSizes_);
    else
        splitter->setSizes({total - total / 3, total / 3});
    normalSizes_.clear();
}

} // namespace kvirta
