/*
 * Checks the framing and payload codec together. encode turns a Message built by makeMessage into
 * a frame. FrameReader collects bytes through append and hands out whole payloads through next.
 * decodePayload turns a payload back into a Message or refuses it with an error text. The tests
 * cover a round trip, a stream that arrives one byte at a time, refused payloads, broken length
 * prefixes and a string cut at its NUL.
 */
#include <gtest/gtest.h>

#include "protocol/Protocol.h"

using namespace kestrovia::protocol;

TEST(Protocol, RoundTrip) {
  const Message m =
      makeMessage(7, 42, {Field{std::int32_t{-5}}, Field{std::string("sip:bob@127.0.0.1")}});
  // The frame goes through FrameReader before decoding, so both the reader and decodePayload are
  // tested on one message.
  const std::string frame = encode(m);
  FrameReader reader;
  reader.append(frame.data(), frame.size());
  std::string payload, error;
  ASSERT_EQ(reader.next(&payload, &error), FrameReader::Status::Payload);
  const auto decoded = decodePayload(payload, &error);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->type, 7);
  EXPECT_EQ(decoded->sequence, 42u);
  EXPECT_EQ(decoded->integer(0), -5);
  EXPECT_EQ(decoded->text(1), "sip:bob@127.0.0.1");
  // Field 1 holds a string, so asking for it as an integer gives an empty result rather than a
  // converted value.
  EXPECT_FALSE(decoded->integer(1));
  // There are only two fields, so index 2 is out of range and gives an empty result.
  EXPECT_FALSE(decoded->text(2));
  // The reader has given out its one frame and holds no more bytes, so it asks for more instead of
  // repeating the payload.
  EXPECT_EQ(reader.next(&payload, &error), FrameReader::Status::NeedMore);
}

TEST(Protocol, ByteByByte) {
  // Two frames back to back, so the reader has to find the boundary between them.
  std::string stream = encode(makeMessage(1, 1, {Field{std::int32_t{1}}})) +
                       encode(makeMessage(2, 2, {Field{std::string("x")}}));
  FrameReader reader;
  std::string payload, error;
  int payloads = 0;
  for (char c : stream) {
    reader.append(&c, 1);
    // After each byte, every complete frame is drained. The count must reach exactly 2, not more
    // or fewer.
    while (reader.next(&payload, &error) == FrameReader::Status::Payload) {
      ASSERT_TRUE(decodePayload(payload, &error));
      ++payloads;
    }
  }
  EXPECT_EQ(payloads, 2);
}

TEST(Protocol, RejectsBadPayloads) {
  std::string error;
  EXPECT_FALSE(decodePayload("", &error));
  // Each payload is labelled by the fault it carries, and each must be refused on its own.
  EXPECT_FALSE(decodePayload(std::string("\x02\x01\0\0\0\0", 6), &error));       // version
  EXPECT_FALSE(decodePayload(std::string("\x01\x01\0\0\0\0i\x01", 8), &error));  // truncated int
  EXPECT_FALSE(
      decodePayload(std::string("\x01\x01\0\0\0\0s\x05\0\0\0ab", 13), &error));  // short string
  EXPECT_FALSE(decodePayload(std::string("\x01\x01\0\0\0\0s\x02\0\0\0a\0", 13), &error));  // NUL
  EXPECT_FALSE(decodePayload(std::string("\x01\x01\0\0\0\0q\0\0\0\0", 11), &error));       // kind
  EXPECT_FALSE(
      decodePayload(std::string("\x01\x01\0\0\0\0s\xff\xff\xff\xff", 11), &error));  // huge
  std::string many("\x01\x01\0\0\0\0", 6);
  for (int i = 0; i < 40; ++i) many += std::string("i\0\0\0\0", 5);
  // A payload with forty fields, each in the same form as the fields above, must also be refused.
  // The last refusal has to leave a message in error.
  EXPECT_FALSE(decodePayload(many, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Protocol, BrokenLengthPrefix) {
  FrameReader reader;
  std::string payload, error;
  // Both prefixes must be reported as Broken from the four prefix bytes alone, before any payload
  // bytes arrive.
  reader.append("\xff\xff\xff\x7f", 4);
  EXPECT_EQ(reader.next(&payload, &error), FrameReader::Status::Broken);
  FrameReader tiny;
  tiny.append("\x01\0\0\0", 4);
  EXPECT_EQ(tiny.next(&payload, &error), FrameReader::Status::Broken);
}

TEST(Protocol, EncodeCutsStringsAtNul) {
  const std::string frame = encode(makeMessage(1, 0, {Field{std::string("ab\0cd", 5)}}));
  std::string error;
  // substr(4) drops the four-byte length prefix, so decodePayload gets the bare payload without
  // going through FrameReader.
  const auto decoded = decodePayload(frame.substr(4), &error);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->text(0), "ab");
}
