// The class's folder as one HTML page: a summary, a sortable list and a card for each program,
// self-contained (pictures inline, no file or address outside it) and printable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GalleryCard.h"

namespace kvirta {

struct GalleryPageContent {
    std::string Folder;                  ///< the folder as given (bytes)
    std::vector<GalleryCard> Cards;      ///< in the order shown
    std::optional<GalleryCard> Reference;///< the reference's own card, when one was given
    std::size_t Skipped = 0;             ///< program files not looked at (too many)
    double TimeoutSeconds = 5;
    HintLanguage Language = HintLanguage::Russian;
};

/// The page, UTF-8.
std::string GalleryPageHtml(const GalleryPageContent& content);

/// `text` (UTF-8) with &, <, >, " and ' written as character references.
std::string HtmlEscaped(std::string_view text);

/// A file name's bytes as text that can be shown: valid UTF-8 stays, every other byte and
/// every control character is written \xNN. `plain`, when given, tells whether the name was
/// shown unchanged.
std::string DisplayName(std::string_view bytes, bool* plain = nullptr);

/// The bytes in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

/// The SHA-256 digest of the bytes (32 bytes).
std::string Sha256(std::string_view bytes);

/// How many cards of the content have each status, indexed by CardStatus.
std::vector<std::size_t> StatusCounts(const GalleryPageContent& content);

} // namespace kvirta
