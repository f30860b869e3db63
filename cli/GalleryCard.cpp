// One program of a gallery, from its file to its card: read, compile with hints, run within
// the time, draw the picture, compare with the reference; and the card as bytes.
#include "GalleryCard.h"

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <new>
#include <sstream>
#include <utility>

#include "CheckCommand.h"
#include "CompileProgram.h"
#include "Cp1251.h"
#include "DrawingComparison.h"
#include "DrawingMatch.h"
#include "ExamCompiler.h"
#include "ExamNotation.h"
#include "Logo.h"
#include "LogoCompiler.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

// Drawn wide under the pupil's line, so a matching drawing shows as a thin line inside a pale
// band.
constexpr RgbColor kReferenceColor = 0xE8C8A8; // a pale blue (0x00BBGGRR)
constexpr double kLineWidth = 1.5;             // device pixels on the picture
constexpr double kReferenceWidth = 5;
constexpr double kFitMargin = 6;
constexpr RgbColor kMissingColor = 0x009FE6; // orange: what the drawing lacks
constexpr RgbColor kExtraColor = 0x0000D0;   // red: what it has too much
constexpr double kMarkWidth = 3;
// Side, in pixels, of the turtle's back buffer during a gallery run; see the comment before
// SetSize.
constexpr int kRunBufferSide = 2;

// Cairo's PNG writer calls this for each chunk of bytes; `closure` is the std::string handed to
// cairo_surface_write_to_png_stream. It never reports an error, so the PNG builds up in memory.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The picture of a drawing: the field as the window shows it, at half its size, or the whole
// drawing reduced into the picture when it leaves the field; the reference faintly under it.
std::string Picture(const LogoTrail& trail, const LogoTrail* reference, const DrawingMatch* match,
                    bool& fitted) {
    // The reference's bounds are included, so a reference that leaves the field also reduces the
    // picture and both drawings keep one scale.
    TrailBounds bounds = trail.Bounds();
    if (reference != nullptr)
        bounds.Include(reference->Bounds());
    // Default view: scale 400/800 = 0.5, origin at the picture's centre (200, 150). The turtle's
    // field of ±400 by ±300 therefore fills the 400×300 picture exactly.
    TrailView view{static_cast<double>(kPictureWidth) / kFieldWidth, kPictureWidth / 2.0,
                   kPictureHeight / 2.0};
    // Fitted only when something lies outside the field; an empty drawing keeps the default view.
    // For example, a segment ending at x = 450 gives MaxX 450 > 400, so the whole drawing is
    // reduced into the picture with a 6-pixel margin.
    fitted = !bounds.Empty && (bounds.MinX < -kFieldWidth / 2.0 || bounds.MaxX > kFieldWidth / 2.0 ||
                               bounds.MinY < -kFieldHeight / 2.0 ||
                               bounds.MaxY > kFieldHeight / 2.0);
    if (fitted)
        view = FitView(bounds, 0, kPictureWidth, kPictureHeight, kFitMargin);
    CairoSurfacePtr surface =
        AdoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight));
    CairoContextPtr cr = AdoptCairoContext(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    // The RGB24 surface is painted white first; its pixels are not set before this.
    cairo_paint(cr.get());
    // Draw order sets what covers what: the reference is at the bottom, the drawing comes next,
    // then missing pieces and extra pieces on top. Extra pieces are drawn last, so they cover
    // missing pieces where the two overlap.
    if (reference != nullptr)
        DrawTrail(cr.get(), *reference, view, TrailRenderOptions{true, false, kReferenceWidth});
    DrawTrail(cr.get(), trail, view, TrailRenderOptions{true, false, kLineWidth});
    if (match != nullptr) {
        const auto draw = [&](const std::vector<TrailSegment>& pieces, RgbColor color, double width) {
            // The pieces become a temporary trail so that DrawTrail, with the view used for the
            // other lines, draws them in the mark's colour.
            LogoTrail marked;
            for (const TrailSegment& s : pieces)
                marked.Add(s.X0, s.Y0, s.X1, s.Y1, color, 1);
            DrawTrail(cr.get(), marked, view, TrailRenderOptions{true, false, width});
        };
        draw(match->Missing, kMissingColor, kMarkWidth);
        draw(match->Extra, kExtraColor, kMarkWidth);
    }
    // Flushing finishes pending drawing on the surface before its pixels are encoded.
    cairo_surface_flush(surface.get());
    std::string bytes;
    // When PNG encoding fails, the picture is returned empty, and the card then shows no picture
    // rather than a partial one.
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return {};
    return bytes;
}

// "cannot read <path>: <reason>" without its first part, which the card's name says.
std::string ReasonOnly(const std::string& message, const std::string& path) {
    // For example, with path "a.lgo", "cannot read a.lgo: no such file" becomes "No such file". A
    // message without that prefix is kept whole, and only its first letter is capitalised when it
    // is an ASCII lowercase letter.
    const std::string prefix = "cannot read " + path + ": ";
    std::string reason = message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason;
}

// Compiles the program of `path` into `commands`, the diagnostics and their hints into the
// card; false when there is nothing to run.
bool Compile(const std::string& path, const GallerySettings& settings, GalleryCard& card,
             TLogoCommands& commands) {
    ProgramSource source;
    // A source that cannot be read makes the card Unreadable with the reason alone, since the
    // card's name already gives the path.
    if (const CompileResult read = ReadProgramSource(path, source);
        read.Outcome != CompileOutcome::Accepted) {
        card.Status = CardStatus::Unreadable;
        card.Reason = ShortenedUtf8(ReasonOnly(read.Message, path), kMaxCardLineBytes);
        return false;
    }
    // A non-empty --include folder applies to every program; otherwise each program's include
    // folder is derived from its own path.
    const std::string includeDir = settings.IncludeDir && !settings.IncludeDir->empty()
                                       ? IncludeDirFromOption(*settings.IncludeDir)
                                       : IncludeDirFor(path);
    // Exam notation applies to the whole gallery when the settings ask for it, or to one file that
    // declares it in its text.
    card.Exam = settings.Exam || DeclaresExamNotation(source.Text);
    TLogoCompiler logoCompiler;
    ExamCompiler examCompiler;
    // Both compilers are built, and `compiler` refers to the one used. The same object is then
    // used for hints and for taking the commands.
    TLogoCompiler& compiler = card.Exam ? examCompiler : logoCompiler;
    const CompileResult result = CompileProgramText(compiler, source, includeDir);
    // A FileError means something the program needs could not be read. It is reported as
    // Unreadable with the message unshortened in content, rather than as the compiler rejecting
    // the program.
    if (result.Outcome == CompileOutcome::FileError) {
        card.Status = CardStatus::Unreadable;
        card.Reason = ShortenedUtf8(result.Message, kMaxCardLineBytes);
        return false;
    }
    const bool accepted = result.Outcome == CompileOutcome::Accepted;
    HintContext context;
    context.Exam = card.Exam;
    context.Language = settings.Language;
    // The exam-notation offer is made only for a rejected program that was not compiled in exam
    // notation and that would compile in it.
    if (!card.Exam && !accepted && CompilesInExamNotation(source, includeDir))
        context.ExamOffer = settings.Language == HintLanguage::English ? kExamNotationHintEnglish
                                                                      : kExamNotationHint;
    card.ExamOffer = context.ExamOffer;
    std::size_t count = 0;
    // At most kMaxCardDiagnostics diagnostics are kept, each line cut to kMaxCardLineBytes, while
    // `count` receives how many there are in all. A hint's own line, when it has one, replaces the
    // diagnostic's line as the line to point at.
    for (const HintedDiagnostic& shown :
         HintedDiagnostics(compiler, result, source, context, kMaxCardDiagnostics, &count))
        card.Diagnostics.push_back({ShortenedUtf8(shown.Message, kMaxCardLineBytes),
                                    ShortenedUtf8(shown.Hint.Text, kMaxCardLineBytes),
                                    shown.Hint.Line != 0 ? shown.Hint.Line : shown.Line});
    card.DiagnosticCount = count;
    // A rejected program keeps its diagnostics but yields no commands, so ExamineProgram returns
    // the card without running anything.
    if (!accepted) {
        card.Status = CardStatus::Rejected;
        return false;
    }
    // Commands are moved out only for an accepted program; the compiler is discarded right after.
    commands = std::move(compiler.Commands);
    return true;
}

} // namespace

GalleryCard ExamineProgram(const std::string& path, const GallerySettings& settings) {
    // The clock starts before compiling, so compile time counts against the program's timeout and
    // appears in the card's Seconds.
    const auto start = std::chrono::steady_clock::now();
    GalleryCard card;
    TLogoCommands commands;
    if (!Compile(path, settings, card, commands))
        return card;

    std::ostringstream errors;
    HeadlessLogoHost host(errors);
    TLogo logo(&host);
    logo.Pen().Width = 2;
    logo.SetShowLogo(false);
    logo.SetTrailLimit(kGalleryTrailLimit);
    // The picture is drawn from the kept trail, in turtle coordinates, which the turtle's size
    // does not change: a back buffer of the field's size would only cost its pages.
    logo.SetSize(kRunBufferSide, kRunBufferSide);
    logo.Programme() = std::move(commands);
    // Counts notifications that come while the turtle has not stopped. CheckTimeout runs on every
    // notification, and this is how a runaway program is stopped.
    std::uint64_t notified = 0;
    logo.OnNotify = [&](TLogo& l) {
        if (!l.Stopped())
            ++notified;
        host.CheckTimeout(l);
    };
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The run gets only the time left after reading and compiling. The floor of 1 ms keeps the
    // timeout positive even when compiling used up all of it.
    host.SetTimeout(std::max(settings.TimeoutSeconds - spent, 0.001));
    const std::uint8_t result = logo.Run();
    std::optional<DrawingMatch> match;
    card.CommandsRun = notified > 0 ? notified - 1 : 0; // the first comes at the start
    card.Segments = logo.Trail().Count();
    card.TrailTruncated = logo.Trail().Truncated();

    // When the failure has no message of its own, the card says a subroutine body has no end. A
    // message from the run is converted from CP1251 to UTF-8 before it is shortened.
    if (result == kLogoFailed) {
        card.Status = CardStatus::RunTimeError;
        card.Reason = logo.LastRunTimeError().empty()
                          ? (settings.Language == HintLanguage::English
                                 ? "The run ended: a subroutine body has no end"
                                 : "Выполнение прервано: у подпрограммы нет конца")
                          : ShortenedUtf8(Cp1251ToUtf8(logo.LastRunTimeError()), kMaxCardLineBytes);
    } else if (result != kLogoGoOn) {
        // Running out of memory is thrown again rather than shown on a card, as the header allows.
        // Every other abort becomes a Failed card with the abort's reason.
        if (logo.LastAbortReason() == std::bad_alloc().what())
            throw std::bad_alloc();
        card.Status = CardStatus::Failed;
        card.Reason = ShortenedUtf8(logo.LastAbortReason(), kMaxCardLineBytes);
    } else if (host.TimedOut()) {
        card.Status = CardStatus::TimedOut;
    } else if (settings.Reference != nullptr) {
        match = MatchDrawings(TrailSegments(logo.Trail()), *settings.Reference,
                              settings.Language == HintLanguage::English);
        card.Compared = true;
        card.Status = match->Matches ? CardStatus::Matches : CardStatus::Differs;
        card.MatchText = match->Text;
        card.MatchJson = match->Json;
    } else {
        card.Status = CardStatus::Drawn;
    }
    // The segments are kept whatever the status; the caller that runs the reference requires Drawn
    // before it uses them.
    if (settings.KeepDrawing)
        card.Drawing = TrailSegments(logo.Trail());

    // A picture is made when something was drawn or a reference exists. So a program that draws
    // nothing still shows the reference to compare against, and Png stays empty only when both are
    // empty.
    if (!logo.Trail().Empty() || settings.Reference != nullptr) {
        LogoTrail reference;
        if (settings.Reference != nullptr)
            for (const TrailSegment& s : *settings.Reference)
                reference.Add(s.X0, s.Y0, s.X1, s.Y1, kReferenceColor, s.Width);
        // Mismatch marks are passed only for a drawing that differs; a matching drawing, or one
        // never compared, shows no marks.
        card.Png = Picture(logo.Trail(), settings.Reference ? &reference : nullptr,
                           match && !match->Matches ? &*match : nullptr, card.Fitted);
    }
    card.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return card;
}

GalleryCard TargetCard(const std::vector<TrailSegment>& drawing) {
    GalleryCard card;
    card.Status = CardStatus::Drawn;
    card.Target = true;
    card.Segments = drawing.size();
    LogoTrail trail;
    for (const TrailSegment& s : drawing)
        trail.Add(s.X0, s.Y0, s.X1, s.Y1, s.Color, s.Width);
    card.Png = Picture(trail, nullptr, nullptr, card.Fitted);
    return card;
}

// Malformed bytes are replaced first, so the cut is made in valid UTF-8.
std::string ShortenedUtf8(const std::string& text, std::size_t maxBytes) {
    std::string valid = ReplaceMalformedUtf8(text);
    if (valid.size() <= maxBytes)
        return valid;
    std::size_t cut = maxBytes;
    // The cut moves back over continuation bytes (10xxxxxx) so that no character is split. For
    // example, with maxBytes 5 and "abcdе…" where "е" takes bytes 4 and 5, valid[5] is a
    // continuation byte, so the cut moves to 4 and "abcd" is kept.
    while (cut > 0 && (static_cast<unsigned char>(valid[cut]) & 0xC0) == 0x80)
        --cut;
    valid.resize(cut);
    return valid + "…";
}

// --- The card as bytes ----------------------------------------------------------------------

namespace {

class Writer {
public:
    // Each number is 8 bytes in the machine's own byte order, so the reading process must run on
    // the same kind of machine. A child and its parent always do.
    void Number(std::uint64_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 8); }
    // A double is stored as its raw bit pattern, so every value, NaN included, survives the round
    // trip exactly.
    void Real(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        Number(bits);
    }
    // Text is a length followed by the raw bytes, with no terminator, so embedded zero bytes and
    // any encoding pass through.
    void Text(const std::string& text) {
        Number(text.size());
        bytes_ += text;
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads from the front of the bytes it refers to, which must outlive it. Each read fails, rather
// than reading past the end, when too few bytes remain.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Number(std::uint64_t& value) {
        // The check is written as remaining bytes rather than at_ + 8, so a corrupt length cannot
        // overflow the sum.
        if (bytes_.size() - at_ < 8)
            return false;
        std::memcpy(&value, bytes_.data() + at_, 8);
        at_ += 8;
        return true;
    }
    bool Real(double& value) {
        std::uint64_t bits = 0;
        if (!Number(bits))
            return false;
        std::memcpy(&value, &bits, 8);
        return true;
    }
    bool Text(std::string& text) {
        std::uint64_t size = 0;
        // The size is checked against the remaining bytes before anything is allocated, so a
        // corrupt length cannot cause a huge allocation.
        if (!Number(size) || size > bytes_.size() - at_)
            return false;
        text.assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    // Decoding needs this to be true after the last field, so trailing bytes make the card
    // invalid.
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

constexpr std::uint64_t kCardMark = 0x4b56474331ULL; // a card of this version

} // namespace

// Field order here must match DecodeCard field by field; adding a field means changing both, and
// changing kCardMark for a new layout. Booleans are written as numbers 0 or 1.
std::string EncodeCard(const GalleryCard& card) {
    Writer out;
    out.Number(kCardMark);
    out.Text(card.Name);
    out.Number(static_cast<std::uint64_t>(card.Status));
    out.Text(card.Reason);
    out.Number(card.Exam);
    out.Number(card.Diagnostics.size());
    for (const CardDiagnostic& d : card.Diagnostics) {
        out.Text(d.Text);
        out.Text(d.Hint);
        out.Number(static_cast<std::uint64_t>(d.Line));
    }
    out.Number(card.DiagnosticCount);
    out.Text(card.ExamOffer);
    out.Number(card.CommandsRun);
    out.Number(card.Segments);
    out.Number(card.TrailTruncated);
    out.Number(card.Fitted);
    out.Number(card.Target);
    out.Real(card.Seconds);
    out.Text(card.Png);
    out.Number(card.Compared);
    out.Text(card.MatchText);
    out.Text(card.MatchJson);
    out.Number(card.Drawing.size());
    for (const TrailSegment& s : card.Drawing) {
        out.Real(s.X0);
        out.Real(s.Y0);
        out.Real(s.X1);
        out.Real(s.Y1);
        out.Number(s.Color);
        out.Real(s.Width);
    }
    return out.Take();
}

std::optional<GalleryCard> DecodeCard(const std::string& bytes) {
    Reader in(bytes);
    GalleryCard card;
    // Every field after the mark is read into locals or card members. Any failed read, wrong mark
    // or out-of-range status returns nothing instead of a half-filled card.
    std::uint64_t mark = 0, status = 0, exam = 0, count = 0, truncated = 0, fitted = 0,
                  compared = 0, target = 0;
    if (!in.Number(mark) || mark != kCardMark || !in.Text(card.Name) || !in.Number(status) ||
        status >= kCardStatusCount || !in.Text(card.Reason) || !in.Number(exam) ||
        !in.Number(count) || count > bytes.size())
        return std::nullopt;
    card.Status = static_cast<CardStatus>(status);
    card.Exam = exam != 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        CardDiagnostic d;
        std::uint64_t line = 0;
        if (!in.Text(d.Text) || !in.Text(d.Hint) || !in.Number(line))
            return std::nullopt;
        d.Line = static_cast<int>(line);
        card.Diagnostics.push_back(std::move(d));
    }
    if (!in.Number(card.DiagnosticCount) || !in.Text(card.ExamOffer) ||
        !in.Number(card.CommandsRun) || !in.Number(card.Segments) || !in.Number(truncated) ||
        !in.Number(fitted) || !in.Number(target) || !in.Real(card.Seconds) || !in.Text(card.Png) ||
        !in.Number(compared) || !in.Text(card.MatchText) || !in.Text(card.MatchJson) ||
        !in.Number(count) || count > bytes.size() / 48)
        return std::nullopt;
    card.TrailTruncated = truncated != 0;
    card.Fitted = fitted != 0;
    card.Target = target != 0;
    card.Compared = compared != 0;
    card.Drawing.resize(count);
    for (TrailSegment& s : card.Drawing) {
        std::uint64_t color = 0;
        double width = 0;
        if (!in.Real(s.X0) || !in.Real(s.Y0) || !in.Real(s.X1) || !in.Real(s.Y1) ||
            !in.Number(color) || !in.Real(width))
            return std::nullopt;
        s.Color = static_cast<RgbColor>(color);
        // The width travels as a double but is stored in TrailSegment as a float.
        s.Width = static_cast<float>(width);
    }
    // Trailing bytes mean the buffer is not exactly one card, and it is refused.
    if (!in.AtEnd())
        return std::nullopt;
    return card;
}

} // namespace kvirta
