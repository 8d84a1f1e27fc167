/*
 * Checks the codec-priority file's byte round trip and how forFile turns a file into the priority
 * list sent to the engine. In each case checked here, the list begins with
 * codecpriorities::defaults(). Enabled codecs then follow in file order, counting down from 255,
 * and disabled codecs get 0. Engine codecs named nowhere also get 0. An unreadable or absent file
 * repeats the defaults instead. decode refuses a count below zero or above kMaxCodecsPerList,
 * while encode cuts an overlong list.
 */
#include <gtest/gtest.h>

#include "engine/CodecPriorities.h"
#include "platform/Archive.h"

namespace {

using codecpriorities::CodecFile;
using codecpriorities::Priorities;

// Builds an expected list: the defaults that forFile emits first, followed by the entries a case
// adds.
Priorities defaultsThen(Priorities more) {
  Priorities all = codecpriorities::defaults();
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

TEST(CodecPriorities, EnabledCodecsFollowFileOrderAndDisabledGetZero) {
  const CodecFile file{{"PCMA/8000/1", "PCMU/8000/1", "G729/8000/1"}, {"G723/8000/1"}};
  // Going through encode and then decode checks that the written bytes read back as the same two
  // lists.
  const auto decoded = codecpriorities::decode(codecpriorities::encode(file));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(
      codecpriorities::forFile(decoded),
      defaultsThen(
          {{"PCMA/8000/1", 255}, {"PCMU/8000/1", 254}, {"G729/8000/1", 253}, {"G723/8000/1", 0}}));
}

TEST(CodecPriorities, UnreadableFileAppliesTheDefaultsAgain) {
  const Priorities expected = defaultsThen(codecpriorities::defaults());
  // The defaults begin with G729 at 255, so repeating them re-applies that order after the first
  // copy.
  EXPECT_EQ(expected.front(), (std::pair<QByteArray, int>{"G729/8000/1", 255}));
  for (const QByteArray& bytes : {QByteArray(), QByteArray::fromHex("0200000003"),
                                  codecpriorities::encode({{"PCMU/8000/1"}, {}}).chopped(1)}) {
    EXPECT_EQ(codecpriorities::forFile(codecpriorities::decode(bytes)), expected);
  }
}

TEST(CodecPriorities, EngineCodecsNamedNowhereAreSwitchedOff) {
  // Lowercase pcmu/8000/1 gets no extra entry, so it counts as already named by the defaults; only
  // opus and speex, named nowhere, are added at 0.
  const QStringList engine{"opus/48000/2", "pcmu/8000/1", "G729/8000/1", "speex/8000/1"};
  EXPECT_EQ(codecpriorities::forFile(std::nullopt, engine), defaultsThen([] {
              Priorities again = codecpriorities::defaults();
              again.insert(again.end(), {{"opus/48000/2", 0}, {"speex/8000/1", 0}});
              return again;
            }()));
  const CodecFile file{{"speex/8000/1"}, {}};
  // Because the file names speex, it gets 255 and is not switched off again; only opus gets 0.
  EXPECT_EQ(codecpriorities::forFile(file, engine),
            defaultsThen({{"speex/8000/1", 255}, {"opus/48000/2", 0}}));
}

TEST(CodecPriorities, CountsOutsideTheTableAreRefused) {
  ArchiveWriter tooMany;
  // Writes an enabled count one past the limit, that many strings, and an empty disabled list;
  // decode must refuse the whole file.
  tooMany.writeInt32(codecpriorities::kMaxCodecsPerList + 1);
  for (int i = 0; i <= codecpriorities::kMaxCodecsPerList; ++i)
    tooMany.writeString(QStringLiteral("X/8000/1"));
  tooMany.writeInt32(0);
  EXPECT_FALSE(codecpriorities::decode(tooMany.bytes()));

  ArchiveWriter negative;
  // A negative enabled count must also be refused.
  negative.writeInt32(-1);
  negative.writeInt32(0);
  EXPECT_FALSE(codecpriorities::decode(negative.bytes()));

  QStringList thirty;
  for (int i = 0; i < 30; ++i) thirty.append(QStringLiteral("C%1/8000/1").arg(i));
  const auto full = codecpriorities::decode(codecpriorities::encode({thirty, thirty}));
  ASSERT_TRUE(full);
  // Index 4+29 skips the four default entries to reach the thirtieth enabled codec, whose priority
  // is 255 - 29 = 226.
  EXPECT_EQ(codecpriorities::forFile(full)[4 + 29].second, 226);
}

// A page that lists every codec can save more than the original 30 slots;
// what it saves must read back, and an overlong list is cut, not refused.
TEST(CodecPriorities, LongListsReadBackAndOverlongOnesAreCutWhenSaved) {
  QStringList many;
  for (int i = 0; i < codecpriorities::kMaxCodecsPerList + 5; ++i)
    many.append(QStringLiteral("C%1/8000/1").arg(i));
  // The enabled list holds 40 entries and the disabled list kMaxCodecsPerList+5. Both enabled
  // entries read back, but only the first kMaxCodecsPerList disabled ones survive encoding.
  const auto read = codecpriorities::decode(codecpriorities::encode({many.mid(0, 40), many}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->enabled, many.mid(0, 40));
  EXPECT_EQ(read->disabled, many.mid(0, codecpriorities::kMaxCodecsPerList));
  const Priorities calls = codecpriorities::forFile(CodecFile{many, {}});
  EXPECT_EQ(calls.back().second, 0) << "past 255 priorities a codec is off, never negative";
}

}  // namespace
