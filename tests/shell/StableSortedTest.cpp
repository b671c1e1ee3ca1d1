/*
 * Checks that stableSorted keeps elements with equal keys in the order they came in and leaves the
 * list it was given unchanged, using items whose names record their input position.
 */
#include "shell/StableSorted.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

struct Item
{
    QString name;
    int key = 0;
    bool operator==(const Item &) const = default;
};

QString names(const QList<Item> &items)
{
    QString text;
    for (const auto &item : items)
        text += item.name;
    return text;
}

QList<Item> items(std::initializer_list<int> keys)
{
    QList<Item> list;
    // Names follow the position: keys {2, 1, 2, 1} become A2, B1, C2, D1, so an ascending stable
    // sort must read BDAC.
    char name = 'A';
    for (int key : keys)
        list.append({QString(QLatin1Char(name++)), key});
    return list;
}

const auto ascending = [](const Item &a, const Item &b) { return a.key < b.key; };
const auto descending = [](const Item &a, const Item &b) { return a.key > b.key; };

} // namespace

TEST(StableSortedTest, TiesKeepInputOrder)
{
    EXPECT_EQ(names(stableSorted(items({2, 1, 2, 1}), ascending)), u"BDAC"_s);
    EXPECT_EQ(names(stableSorted(items({2, 1, 2}), descending)), u"ACB"_s);
    // With a comparator that is false for each pair, all the items tie, so the output must equal
    // the input.
    EXPECT_EQ(names(stableSorted(items({3, 1, 2}), [](const Item &, const Item &) { return false; })), u"ABC"_s);
    EXPECT_TRUE(stableSorted(QList<Item>{}, ascending).isEmpty());
    EXPECT_EQ(names(stableSorted(items({5}), ascending)), u"A"_s);
}

TEST(StableSortedTest, ManyEqualKeysComeOutInInputOrderAndTheInputStaysAsItWas)
{
    // Enough elements that the underlying sort is not a plain insertion sort.
    QList<Item> input;
    // Three keys shared by 500 items give long runs of ties, and the name keeps the index each
    // item started at.
    for (int i = 0; i < 500; ++i)
        input.append({QString::number(i), i % 3});
    const QList<Item> before = input;
    const auto sorted = stableSorted(input, ascending);
    EXPECT_EQ(input, before);
    ASSERT_EQ(sorted.size(), 500);
    for (int i = 1; i < sorted.size(); ++i) {
        const auto &a = sorted[i - 1];
        const auto &b = sorted[i];
        // Neighbours must rise in key or, within one key, in original index. A swapped tie fails
        // here even though the keys alone would look sorted.
        ASSERT_TRUE(a.key < b.key || (a.key == b.key && a.name.toInt() < b.name.toInt())) << i;
    }
}
