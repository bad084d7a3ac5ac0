// Lower case for the search fields.
#include <gtest/gtest.h>

#include "params/text.hpp"

namespace {

TEST(LowerCase, LatinGreekAndCyrillicLettersOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"AbC 12-Z", "abc 12-z"},
        {"\xC3\x80\xC3\x9E\xC3\x97", "\xC3\xA0\xC3\xBE\xC3\x97"},  // À Þ are letters, × is not
        {"\xC4\x80\xC4\xB9\xC5\x8A\xC5\xB8\xC5\xBD", "\xC4\x81\xC4\xBA\xC5\x8B\xC3\xBF\xC5\xBE"},  // Ā Ĺ Ŋ Ÿ Ž
        {"\xC4\xB0\xC4\xB1", "i\xC4\xB1"},                          // İ, and ı stays
        {"\xCE\xA9\xCE\x86\xCE\x8F\xCE\xAB\xCF\x82", "\xCF\x89\xCE\xAC\xCF\x8E\xCF\x8B\xCF\x82"},  // Ω Ά Ώ Ϋ ς
        {"\xD0\x91\xD0\xAF\xD0\x81\xD0\x84", "\xD0\xB1\xD1\x8F\xD1\x91\xD1\x94"},  // Б Я Ё Є
        {"\xD2\x90\xD3\x81\xD3\x80\xD3\x98", "\xD2\x91\xD3\x82\xD3\x8F\xD3\x99"},  // Ґ Ӂ Ӏ Ә
        {"\xE2\x80\xA2\xF0\x9F\x8E\xB9", "\xE2\x80\xA2\xF0\x9F\x8E\xB9"},  // a bullet and a keyboard pass through
        {"A\xC3", "a\xC3"},                                          // a cut sequence is copied, not read past
        {"\xFF" "B", "\xFF" "b"},                                    // so is a byte that is never UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(params::lower_case(c.in), c.out) << c.in;
}

}  // namespace
