// The one QApplication of a window test executable, and readable Qt strings in failures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <memory>
#include <ostream>

namespace kvirta::testing_support {

// The application lives from the first test that needs it until the tests end, and is gone
// before the toolkit's own statics are.
inline std::unique_ptr<QApplication>& ApplicationSlot() {
    static std::unique_ptr<QApplication> application;
    return application;
}

class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ApplicationSlot().reset(); }
};

inline ::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace kvirta::testing_support

/// The test executable's application, made offscreen unless a platform is set.
inline QApplication& App() {
    auto& application = kvirta::testing_support::ApplicationSlot();
    if (!application) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = KVIRTA_TEST_NAME;
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    return *application;
}

/// A QString in a failure message: its text, quoted.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
