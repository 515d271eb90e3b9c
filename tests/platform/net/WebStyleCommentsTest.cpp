/*
 * Pins down how CSS comments are removed, first from a bare sheet with strip(), then from a whole
 * page with stripInStyleElements(), which may touch only the text inside style elements. Both
 * tests walk a table of input and expected output, with the input as the trace of a failure.
 */
#include "platform/net/WebStyleComments.h"

#include <gtest/gtest.h>

using platform::WebStyleComments;

namespace {

TEST(WebStyleCommentsTest, eachCommentBecomesOneSpaceAndAnUnendedOneRunsToTheEnd) {
    const std::pair<const char*, const char*> cases[] = {
        {"p { color: red }", "p { color: red }"},
        {"/* head */p{}", " p{}"},
        {"p{}/* one */b{}/* two */", "p{} b{} "},
        {"</*", "< "},                   // unended just after the first character
        {"p{} /* to the end", "p{}  "},  // unended later on
        {"/**/", " "},
        {"/*/ p{} */i{}", " i{}"},       // "/*/" opens, it does not close
        {"a//**/*b", "a/ *b"},           // no comment forms across a removed one
        {"a/*x*//*y*/b", "a  b"},
        {"", ""},
    };
    for (const auto& [sheet, stripped] : cases) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(WebStyleComments::strip(sheet), stripped);
    }
}

TEST(WebStyleCommentsTest, onlyTheSheetsOfStyleElementsChange) {
    const std::pair<const char*, const char*> cases[] = {
        {"<p>/* text */</p>", "<p>/* text */</p>"},
        {"<style>/* a */p{}</style><p>/*b*/</p>", "<style> p{}</style><p>/*b*/</p>"},
        {"<STYLE type=\"text/css\">p{}/*x*/</Style>", "<STYLE type=\"text/css\">p{} </Style>"},
        {"<style></*</style><p>x</p>", "<style>< </style><p>x</p>"},
        {"<style>p{}/* never closed <p>x</p>", "<style>p{} "},
        {"<styles>/*x*/</styles>", "<styles>/*x*/</styles>"},
        {"<style>/*1*/</style>/*2*/<style>/*3*/</style>", "<style> </style>/*2*/<style> </style>"},
        {"<style", "<style"},
    };
    for (const auto& [page, stripped] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(WebStyleComments::stripInStyleElements(page), stripped);
    }
}

} // namespace
