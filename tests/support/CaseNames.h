// Readable names for the cases of a parameterised test, so that test lists and failures say
// which case is meant.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kvirta::testing_support {

/// A test name from a case's text: Latin letters and digits stay, Cyrillic letters are
/// written in Latin ones, every other run of characters becomes one "_". The index in front
/// keeps names unique and in order.
std::string CaseName(std::size_t index, std::string_view utf8);

/// The name generator of INSTANTIATE_TEST_SUITE_P that names each case by the text in its
/// member `Field`: `NameBy<&MatchCase::word>()`.
template <auto Field>
struct NameBy {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.index, info.param.*Field);
    }
};

} // namespace kvirta::testing_support
