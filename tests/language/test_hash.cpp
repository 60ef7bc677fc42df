// Hash tables: key functions, shadowing and continuation, removal, the
// case-insensitive and integer variants, and the per-compile operation set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/driver/session.h"
#include "compiler/language/hash.h"
#include "compiler/language/name_pool.h"

namespace {

class HashTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ReserveHunk()); }
  void TearDown() override { SelectHashOps(false); }

  // A table with `buckets` buckets taken from the hunk.
  HashTable MakeTable(uint32_t buckets) {
    HashTable table;
    NewHashTable(&table, buckets);
    return table;
  }

  // Adds `data` under `key` with a fresh hunk entry.
  void Add(HashTable &table, const char *key, void *data) {
    HashAdd(&table, key, data, NewHashEntry());
  }

  int a = 1, b = 2, c = 3;
};

TEST_F(HashTest, KeyFunctionsMatchReferenceValues) {
  struct Case {
    const char *text;
    uint32_t buckets;
    uint32_t expected;
  } cases[] = {
      {"", 7, 0},
      {"abc", 65536, 8838},                    // 97 -> 971 -> 8838
      {"zzzzzzzzzz", 0xFFFFFFFFu, 1633854572},  // the h >> 28 term matters
      {"\xE9", 0xFFFFFFFFu, 0xFFFFFFE9u},       // 0xE9 adds -23
      {"\xE9" "a", 0xFFFFFFFFu, 0xFFFFFFA1u},   // shift is unsigned
  };
  for (const Case &k : cases)
    EXPECT_EQ(HashKey(k.text, k.buckets), k.expected) << k.text;
}

TEST_F(HashTest, NoCaseKeyFoldsOnlyCapitalLetters) {
  EXPECT_EQ(HashKeyNoCase("ABC", 65536), HashKey("abc", 65536));
  EXPECT_EQ(HashKeyNoCase("Self_Think", 4096), HashKey("self_think", 4096));
  // '[' and '@' sit next to the capitals but are not letters.
  EXPECT_EQ(HashKeyNoCase("[@", 0xFFFFFFFFu), HashKey("[@", 0xFFFFFFFFu));
  EXPECT_NE(HashKeyNoCase("[", 0xFFFFFFFFu), HashKey("{", 0xFFFFFFFFu));
  EXPECT_EQ(HashKeyNoCase("\xC9", 0xFFFFFFFFu), HashKey("\xC9", 0xFFFFFFFFu));
}

TEST_F(HashTest, NewerItemShadowsOlderAndNextWalksBack) {
  // One bucket, so unrelated keys share the chain the walk must skip.
  HashTable table = MakeTable(1);
  Add(table, "self", &a);
  Add(table, "other", &c);
  Add(table, "self", &b);
  EXPECT_EQ(HashGet(&table, "self"), &b);
  EXPECT_EQ(HashGetNext(&table, "self", &b), &a);
  EXPECT_EQ(HashGetNext(&table, "self", &a), nullptr);
  EXPECT_EQ(HashGet(&table, "other"), &c);
  int absent = 0;
  EXPECT_EQ(HashGetNext(&table, "self", &absent), nullptr);
  EXPECT_EQ(HashGet(&table, "sel"), nullptr);
  EXPECT_EQ(HashGet(&table, "Self"), nullptr);
}

TEST_F(HashTest, KeysAreComparedInFullNotJustByFirstCharacter) {
  HashTable table = MakeTable(1);
  Add(table, "", &a);
  Add(table, "s", &b);
  Add(table, "spawn", &c);
  EXPECT_EQ(HashGet(&table, ""), &a);
  EXPECT_EQ(HashGet(&table, "s"), &b);
  EXPECT_EQ(HashGet(&table, "spawn"), &c);
  EXPECT_EQ(HashGet(&table, "spaw"), nullptr);
  EXPECT_EQ(HashGet(&table, "spawnx"), nullptr);
}

TEST_F(HashTest, RemoveUnlinksNewestExactMatchOnly) {
  HashTable table = MakeTable(16);
  HashRemove(&table, "ghost");  // absent key, empty bucket: nothing happens
  for (uint32_t i = 0; i < table.bucketCount; ++i)
    EXPECT_EQ(table.buckets[i], nullptr);

  Add(table, "self", &a);
  Add(table, "self", &b);
  HashRemove(&table, "SELF");  // case-sensitive: no match
  EXPECT_EQ(HashGet(&table, "self"), &b);
  HashRemove(&table, "self");
  EXPECT_EQ(HashGet(&table, "self"), &a);
  HashRemove(&table, "self");
  EXPECT_EQ(HashGet(&table, "self"), nullptr);
}

TEST_F(HashTest, RemoveDataAndRemoveEntryPickTheExactItem) {
  HashTable table = MakeTable(1);
  HashEntry *older = NewHashEntry();
  HashAdd(&table, "frame", &a, older);
  Add(table, "frame", &b);
  Add(table, "frame", &c);

  HashRemoveData(&table, "frame", &b);  // the middle one
  EXPECT_EQ(HashGet(&table, "frame"), &c);
  EXPECT_EQ(HashGetNext(&table, "frame", &c), &a);
  HashRemoveData(&table, "frame", &b);  // already gone: no change
  EXPECT_EQ(HashGetNext(&table, "frame", &c), &a);

  HashRemoveEntry(&table, "frame", older);
  EXPECT_EQ(HashGetNext(&table, "frame", &c), nullptr);
  HashRemoveData(&table, "FRAME", &c);  // key compared ignoring case
  EXPECT_EQ(HashGet(&table, "frame"), nullptr);
}

// A table that reuses entries hands the unlinked ones out again, and the
// reused entries shadow and walk back as fresh ones do; a table that does
// not reuse leaves an unlinked entry alone (its owner may add it again).
TEST_F(HashTest, UnlinkedEntriesAreReusedOnlyWhenTheTableAsks) {
  HashTable table = MakeTable(1);
  SetReusesEntries(&table);
  HashEntry *first = TakeHashEntry(&table), *second = TakeHashEntry(&table);
  HashAdd(&table, "self", &a, first);
  HashAdd(&table, "self", &b, second);
  HashRemoveData(&table, "self", &b);
  HashRemoveData(&table, "self", &a);
  EXPECT_EQ(HashGet(&table, "self"), nullptr);
  EXPECT_EQ(TakeHashEntry(&table), first);  // the last one unlinked first
  HashAdd(&table, "other", &c, first);
  HashEntry *again = TakeHashEntry(&table);
  EXPECT_EQ(again, second);
  HashAdd(&table, "other", &a, again);
  EXPECT_EQ(HashGet(&table, "other"), &a);
  EXPECT_EQ(HashGetNext(&table, "other", &a), &c);
  EXPECT_EQ(HashGetNext(&table, "other", &c), nullptr);
  EXPECT_NE(TakeHashEntry(&table), first);  // none left: a fresh one

  HashTable plain = MakeTable(1);
  HashEntry *owned = TakeHashEntry(&plain);
  HashAdd(&plain, "self", &a, owned);
  HashRemoveData(&plain, "self", &a);
  EXPECT_NE(TakeHashEntry(&plain), owned);
}

TEST_F(HashTest, NoCaseVariantsIgnoreAsciiCase) {
  HashTable table = MakeTable(4096);
  HashAddNoCase(&table, "PlayerPreThink", &a, NewHashEntry());
  HashAddNoCase(&table, "playerprethink", &b, NewHashEntry());
  EXPECT_EQ(HashGetNoCase(&table, "PLAYERPRETHINK"), &b);
  EXPECT_EQ(HashGetNextNoCase(&table, "PlayerPrethink", &b), &a);
  EXPECT_EQ(HashGetNextNoCase(&table, "PlayerPrethink", &a), nullptr);
  HashRemoveDataNoCase(&table, "PLAYERprethink", &b);
  EXPECT_EQ(HashGetNoCase(&table, "playerprethink"), &a);
}

TEST_F(HashTest, IntegerKeysShareBucketsByModulus) {
  HashTable table = MakeTable(7);
  HashAddInt(&table, 3, &a, NewHashEntry());
  HashAddInt(&table, 10, &b, NewHashEntry());  // same bucket as 3
  HashAddInt(&table, 3, &c, NewHashEntry());
  EXPECT_EQ(HashGetInt(&table, 10), &b);
  EXPECT_EQ(HashGetInt(&table, 3), &c);
  EXPECT_EQ(HashGetNextInt(&table, 3, &c), &a);
  EXPECT_EQ(HashGetNextInt(&table, 3, &a), nullptr);
  EXPECT_EQ(HashGetInt(&table, 17), nullptr);
  HashRemoveInt(&table, 3);
  EXPECT_EQ(HashGetInt(&table, 3), &a);
  EXPECT_EQ(HashGetInt(&table, 10), &b);
  HashRemoveInt(&table, 0x80000000u);  // absent: no change
  EXPECT_EQ(HashGetInt(&table, 10), &b);
}

TEST_F(HashTest, OperationSetFollowsCaseMode) {
  EXPECT_EQ(g_hashOps.get, HashGet);  // the default
  HashTable table = MakeTable(64);
  SelectHashOps(true);
  EXPECT_NE(g_hashOps.get, HashGet);
  g_hashOps.add(&table, "Monster", &a, NewHashEntry());
  EXPECT_EQ(g_hashOps.get(&table, "MONSTER"), &a);
  EXPECT_EQ(g_hashOps.getNext(&table, "monster", &a), nullptr);
  g_hashOps.removeData(&table, "monster", &a);
  EXPECT_EQ(g_hashOps.get(&table, "Monster"), nullptr);

  SelectHashOps(false);
  EXPECT_EQ(g_hashOps.get, HashGet);
  g_hashOps.add(&table, "Monster", &b, NewHashEntry());
  EXPECT_EQ(g_hashOps.get(&table, "MONSTER"), nullptr);
  EXPECT_EQ(g_hashOps.get(&table, "Monster"), &b);
}

// A growing table answers every lookup as a table made at its final size
// would: the newest item of each key first, then the older ones in order,
// for string keys (both case modes) and integer keys, while it grows from
// a few buckets to its limit.
TEST_F(HashTest, GrowingTableKeepsEachKeysOrderAsItGrows) {
  for (bool noCase : {false, true}) {
    SCOPED_TRACE(noCase ? "no case" : "exact");
    SelectHashOps(noCase);
    HashTable growing, fixed, growingInt, fixedInt;
    NewGrowingHashTable(&growing, 1000);
    NewHashTable(&fixed, 1000);
    NewGrowingHashTable(&growingInt, 1000);
    NewHashTable(&fixedInt, 1000);
    EXPECT_LT(growing.bucketCount, 1000u);
    static char keys[3000][8];
    static int items[3000];
    for (int i = 0; i < 3000; ++i) {
      // 700 names, each added several times, some only differing in case.
      std::snprintf(keys[i], sizeof keys[i], "%c%d", i % 2 ? 'k' : 'K', i % 700);
      g_hashOps.add(&growing, keys[i], &items[i], NewHashEntry());
      g_hashOps.add(&fixed, keys[i], &items[i], NewHashEntry());
      HashAddInt(&growingInt, uint32_t(i % 700) * 4099u, &items[i], NewHashEntry());
      HashAddInt(&fixedInt, uint32_t(i % 700) * 4099u, &items[i], NewHashEntry());
    }
    EXPECT_EQ(growing.bucketCount, 1000u);
    for (int i = 0; i < 3000; ++i) {
      for (void *g = g_hashOps.get(&growing, keys[i]), *f = g_hashOps.get(&fixed, keys[i]);; ) {
        ASSERT_EQ(g, f) << keys[i];
        if (!g) break;
        g = g_hashOps.getNext(&growing, keys[i], g);
        f = g_hashOps.getNext(&fixed, keys[i], f);
      }
      const uint32_t value = uint32_t(i % 700) * 4099u;
      for (void *g = HashGetInt(&growingInt, value), *f = HashGetInt(&fixedInt, value);; ) {
        ASSERT_EQ(g, f) << value;
        if (!g) break;
        g = HashGetNextInt(&growingInt, value, g);
        f = HashGetNextInt(&fixedInt, value, f);
      }
    }
  }
}

// Entries carry their key value so a look-up can skip other keys unread;
// a table given entries under both case modes (the mode changed between
// source lists) must still find each of them by its text, in a shared
// bucket and after growing under the new mode.
TEST_F(HashTest, EntriesOfBothCaseModesStayFoundByText) {
  HashTable shared = MakeTable(1);
  HashAdd(&shared, "Self", &a, NewHashEntry());
  EXPECT_EQ(HashGetNoCase(&shared, "SELF"), &a);
  HashAddNoCase(&shared, "Other", &b, NewHashEntry());
  EXPECT_EQ(HashGet(&shared, "Self"), &a);
  EXPECT_EQ(HashGetNoCase(&shared, "other"), &b);
  EXPECT_EQ(HashGet(&shared, "self"), nullptr);

  HashTable growing;
  NewGrowingHashTable(&growing, 1000);
  static char keys[400][8];
  static int items[400];
  for (int i = 0; i < 400; ++i) {
    std::snprintf(keys[i], sizeof keys[i], "K%d", i);
    (i < 50 ? HashAdd : HashAddNoCase)(&growing, keys[i], &items[i],
                                       NewHashEntry());
  }
  EXPECT_GT(growing.bucketCount, 100u);
  for (int i = 0; i < 400; ++i) {
    char folded[8];
    std::snprintf(folded, sizeof folded, "k%d", i);
    EXPECT_EQ(HashGetNoCase(&growing, folded), &items[i]) << keys[i];
  }
}

// A pooled name is looked up by the key value the pool noted instead of
// hashing it again: it must find what was entered under other copies of the
// text (bytes above 0x7f count as negative), and a value noted in one hunk
// must not answer for whatever text sits at that address in the next.
TEST_F(HashTest, PooledNamesFindEntriesMadeUnderOtherCopies) {
  HashTable table = MakeTable(61);
  const char *names[] = {"self", "th_run", "\xE9t\xE9", "zzzzzzzzzzzz"};
  int data[4];
  for (int i = 0; i < 4; ++i) Add(table, HunkStrdup(names[i]), &data[i]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(HashGet(&table, PoolName(names[i], strlen(names[i]))), &data[i]) << i;

  char text[] = "xyz";
  RememberKeyValue(text, 12345);
  ASSERT_TRUE(ReserveHunk());
  EXPECT_EQ(HashKey(text, 0xFFFFFFFFu), HashKeyValue("xyz"));
}

TEST_F(HashTest, TablesAndEntriesComeFromTheHunk) {
  size_t before = g_session.hunkUsed;
  HashEntry *entry = NewHashEntry();
  EXPECT_EQ(g_session.hunkUsed - before, sizeof(HashEntry));
  EXPECT_EQ(entry->data, nullptr);
  HashTable table = MakeTable(100);
  EXPECT_EQ(g_session.hunkUsed - before,
            sizeof(HashEntry) + 100 * sizeof(HashEntry *));
  EXPECT_EQ(table.bucketCount, 100u);
}

}  // namespace
