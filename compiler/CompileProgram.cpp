// Compiling a program text or file and sorting out how it ended.
#include "CompileProgram.h"

#include <cctype>
#include <exception>
#include <utility>

#include "ExamCompiler.h"
#include "SourceFile.h"

namespace kvirta {

// Each character that Windows-1251 cannot hold goes into Unencodable and stands in Text as "?", so
// the text keeps one byte per character while the originals stay available, for example to include
// names.
ProgramSource ProgramSource::FromUtf8(std::string_view utf8) {
    ProgramSource source;
    source.Text = Utf8ToCp1251(utf8, source.Unencodable);
    return source;
}

// The commands are cleared before Compile so that a reused compiler never carries the commands of
// an earlier program. The catch order matters: ECompilerError and EConvertError both derive from
// std::runtime_error, so catching std::exception first would report them as FileError.
CompileResult CompileProgramText(TLogoCompiler& compiler, ProgramSource source,
                                 std::string includeDir) {
    compiler.Source = std::move(source.Text);
    compiler.SourceUnencodable = std::move(source.Unencodable);
    compiler.IncludeDir = std::move(includeDir);
    compiler.Commands.Clear();
    try {
        compiler.Compile();
    } catch (const ECompilerError&) {
        // No message is returned because Fatal has already put the diagnostic line into the
        // compiler's Messages.
        return {CompileOutcome::Rejected, {}};
    } catch (const EConvertError& error) {
        return {CompileOutcome::NumberOutOfRange, error.what()};
    } catch (const std::exception& error) {
        // An include file that exists but cannot be read; memory that ran out.
        return {CompileOutcome::FileError, error.what()};
    }
    // A default CompileResult is Accepted with an empty Message.
    return {};
}

CompileResult ReadProgramSource(const std::string& path, ProgramSource& source) {
    FileBytes file = ReadFileBytes(path, kMaxProgramFileBytes);
    if (!file.Ok()) {
        // The reason is lower-cased at its first byte so that it reads on after "cannot read
        // <path>: "; an empty reason is left as it is.
        std::string reason = file.Reason;
        if (!reason.empty())
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        return {CompileOutcome::FileError, "cannot read " + path + ": " + reason};
    }
    // UnmarkedWideEncoding gives the name of the encoding the bytes look like, or null; such a
    // file is refused before any decoding.
    if (const char* likely = UnmarkedWideEncoding(file.Bytes)) {
        return {CompileOutcome::FileError,
                "cannot read " + path + ": it looks like " + likely +
                    " text without a byte-order mark; save it as UTF-8, or with the mark"};
    }
    // Unencodable is emptied first so that nothing from an earlier read of the same source remains
    // next to the new text.
    source.Unencodable.clear();
    source.Text = ProgramSourceFromBytes(std::move(file.Bytes), &source.Unencodable);
    return {};
}

// A separate ExamCompiler is used, so the caller's compiler, with its commands and messages from
// the turtle language, is left untouched; the source is copied because CompileProgramText takes it
// by value.
bool CompilesInExamNotation(const ProgramSource& source, const std::string& includeDir) {
    ExamCompiler compiler;
    return CompileProgramText(compiler, source, includeDir).Outcome == CompileOutcome::Accepted;
}

CompileResult CompileProgramFile(TLogoCompiler& compiler, const std::string& path,
                                 const std::string& includeDir) {
    // On a read failure the result is returned as it is, and the compiler's Source, Commands and
    // messages are not touched.
    ProgramSource source;
    if (CompileResult read = ReadProgramSource(path, source);
        read.Outcome != CompileOutcome::Accepted)
        return read;
    return CompileProgramText(compiler, std::move(source),
                              includeDir.empty() ? IncludeDirFor(path)
                                                 : IncludeDirFromOption(includeDir));
}

} // namespace kvirta
