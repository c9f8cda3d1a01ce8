// The scale key, the measure table and the answer string helpers.
#include "instrument/instrument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// Holds the instrument's lookup functions against numbers written out here, and the answer string
// helpers against a plain picture of the buffer. The table tests ask the same fact by more than
// one route, for example items of a scale against scale of an item, so that a change to one table
// alone shows up. The string tests rely on one layout: position 0 is a filler, positions 1 to 90
// hold the items under their own numbers, and a terminator follows at 91.
TEST(InstrumentTables, ScaleKeyPartitionsTheItems)
{
    // The two readings of the key (items of a scale, scale of an item) must agree, and
    // together they must hold every item exactly once.
    const int expectedCounts[kScaleCount + 1] = {0, 12, 10, 9, 13, 10, 6, 7, 6, 10, 7};
    // Counted per item because the total alone can hide an error: one item listed twice and
    // another left out still add up to 90.
    int seen[kItemCount + 1] = {};
    int total = 0;
    for (int scale = 1; scale <= kScaleCount; scale++) {
        // Starts at -1, which no scale has, so a call that leaves the count unwritten fails the
        // comparisons below.
        int count = -1;
        const int* items = ItemsOfScale(scale, &count);
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(count, expectedCounts[scale]) << "scale " << scale;
        EXPECT_EQ(ItemCount(scale), count) << "scale " << scale;
        for (int i = 0; i < count; i++) {
            // Asserted, not expected: the item number indexes seen a few lines down, and one out
            // of range would write outside the array.
            ASSERT_GE(items[i], 1);
            ASSERT_LE(items[i], kItemCount);
            if (i > 0) {
                EXPECT_LT(items[i - 1], items[i]) << "scale " << scale << " not ascending";
            }
            seen[items[i]]++;
            EXPECT_EQ(ScaleOfItem(items[i]), scale) << "item " << items[i];
        }
        total += count;
    }
    EXPECT_EQ(total, kItemCount);
    for (int item = 1; item <= kItemCount; item++) {
        EXPECT_EQ(seen[item], 1) << "item " << item;
    }
    const int outside[] = {0, -1, 91};
    for (int item : outside) {
        EXPECT_EQ(ScaleOfItem(item), 0);
    }
    // Scale 11 is one past the last; it must give no list and also overwrite the -1 with 0, so a
    // loop over the count does nothing.
    int count = -1;
    EXPECT_EQ(ItemsOfScale(11, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(InstrumentTables, MeasureCodesAndLimits)
{
    struct Row {
        int measure;
        const char* code;
        int titleId;
        int itemCount;
        int tolerated;
    };
    const Row rows[] = {
        {1, "SOM", 631, 12, 2},    {2, "O-C", 632, 10, 2},
        {3, "INT", 633, 9, 2},     {4, "DEP", 634, 13, 2},
        {5, "ANG", 635, 10, 2},    {6, "FIE", 636, 6, 1},
        {7, "FOB", 637, 7, 1},     {8, "PAR", 638, 6, 1},
        {9, "PSY", 639, 10, 2},    {10, "", 640, 7, kToleratedNoLimit},
        {11, "GSI", 231, 90, 18},  {12, "PST", 232, 90, kToleratedNeverFlagged},
        {13, "PSDI", 233, 90, 18},
    };
    std::set<std::string> codes;
    for (const Row& r : rows) {
        EXPECT_STREQ(MeasureCode(r.measure), r.code) << "measure " << r.measure;
        EXPECT_EQ(MeasureTitleId(r.measure), r.titleId) << "measure " << r.measure;
        // Short names and descriptions follow the measure number, measure 11 giving 651 and 211,
        // while the titles jump from 640 back to 231 and so need a column of their own.
        EXPECT_EQ(MeasureShortNameId(r.measure), 640 + r.measure);
        EXPECT_EQ(MeasureDescriptionId(r.measure), 200 + r.measure);
        EXPECT_EQ(ItemCount(r.measure), r.itemCount) << "measure " << r.measure;
        EXPECT_EQ(Tolerated(r.measure), r.tolerated) << "measure " << r.measure;
        // Measure 10 has no code, so the thirteen rows leave twelve codes, and a repeated one
        // would shrink the set below that.
        if (r.code[0] != '\0') {
            codes.insert(r.code);
        }
    }
    EXPECT_EQ(codes.size(), 12u) << "codes must be distinct";
    // The two sentinels differ from each other and from every count a measure can have.
    EXPECT_NE(kToleratedNoLimit, kToleratedNeverFlagged);
    EXPECT_LT(kToleratedNoLimit, 0);
    EXPECT_LT(kToleratedNeverFlagged, 0);
    const int outside[] = {0, 14, -3};
    for (int measure : outside) {
        EXPECT_EQ(MeasureOf(measure), nullptr);
        EXPECT_STREQ(MeasureCode(measure), "");
        EXPECT_EQ(ItemCount(measure), 0);
    }
}

TEST(AnswerStringHelpers, NewStringIsAllUnansweredAndTerminated)
{
    // The four extra bytes keep an overrun inside this array, where the check on the byte after
    // the 92nd can see it.
    char buffer[kAnswerBufferSize + 4];
    std::memset(buffer, 'x', sizeof buffer);
    NewAnswerString(buffer);
    EXPECT_EQ(std::strlen(buffer), 91u);
    EXPECT_EQ(std::string(buffer), std::string(91, '9'));
    EXPECT_EQ(buffer[kAnswerBufferSize], 'x') << "wrote past the 92-byte buffer";
}

TEST(AnswerStringHelpers, SetAnswerWritesOnlyItsPosition)
{
    char answers[kAnswerBufferSize];
    NewAnswerString(answers);
    answers[0] = 'F'; // a filler that must survive everything below
    struct Row {
        int item;
        char answer;
        int ok;
    };
    const Row rows[] = {
        {1, '0', 1},  {90, '4', 1}, {45, '2', 1}, {45, '9', 1}, {0, '1', 0},
        {91, '1', 0}, {-1, '1', 0}, {10, '5', 0}, {10, 'a', 0}, {10, '\0', 0},
    };
    // The rows share one string and build on each other: item 45 goes to '2' and then back to '9',
    // and a refused row must leave what the rows before it wrote.
    for (const Row& r : rows) {
        char before[kAnswerBufferSize];
        std::memcpy(before, answers, sizeof answers);
        EXPECT_EQ(SetAnswer(answers, r.item, r.answer), r.ok)
            << "item " << r.item << " answer " << (int)r.answer;
        for (int i = 0; i < kAnswerBufferSize; i++) {
            char expected = (r.ok && i == r.item) ? r.answer : before[i];
            EXPECT_EQ(answers[i], expected) << "position " << i << " after item " << r.item;
        }
        if (r.ok) {
            EXPECT_EQ(AnswerOfItem(answers, r.item), r.answer);
        }
    }
    EXPECT_EQ(answers[90], '4') << "item 90 is the last character";
    EXPECT_EQ(answers[91], '\0');
    for (int item = 1; item <= kItemCount; item++) {
        SetAnswer(answers, item, '3');
        SetAnswer(answers, item, '9');
    }
    EXPECT_EQ(answers[0], 'F');
    // Position 0 holds 'F' and position 91 the terminator, yet neither is an item, so both read as
    // unanswered.
    EXPECT_EQ(AnswerOfItem(answers, 0), kUnanswered);
    EXPECT_EQ(AnswerOfItem(answers, 91), kUnanswered);
}

TEST(AnswerStringHelpers, NumericReading)
{
    struct Row {
        char c;
        int value;
    };
    // The digits 5 to 9 read as their own value here; that they count as unanswered is decided in
    // scoring, not by this function.
    const Row rows[] = {{'0', 0}, {'4', 4},  {'5', 5}, {'9', 9},       {'a', 0},
                        {' ', 0}, {'\0', 0}, {'-', 0}, {(char)0xC3, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(AnswerValue(r.c), r.value) << (int)r.c;
    }
}
