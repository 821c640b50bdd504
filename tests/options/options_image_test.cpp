/*
 * Pins the byte layout of option.dat by filling a record with values derived from the offsets,
 * encoding it and looking for those values at the places listed in the tables. The decode test
 * sends the same record through both directions, and the last test starts from bytes instead of
 * fields. The tables are written by hand and do not follow the struct, so moving a field in
 * SearchOptions leaves them valid while moving it in the file breaks the test.
 */
#include "options/options_image.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

// Every 32-bit field at its offset in option.dat, as the file layout gives it.
struct WordField {
  const char* name;
  // A pointer to member, so that one loop can set and check the fields of this type in any record.
  std::int32_t SearchOptions::*member;
  std::size_t offset;
};

// The offsets jump where fields of other types lie: 28 to 47 hold the ending, and a mode of 4
// bytes with a date of 16 follows each date limit flag, as in 68, 72, 76 and then 92. With the
// three tables and the ending, 108 + 12 + 48 + 20 bytes make up the 188 of the image.
const WordField kWordFields[] = {
    {"fileWord", &SearchOptions::fileWord, 0},
    {"fileExcel", &SearchOptions::fileExcel, 4},
    {"filePowerPoint", &SearchOptions::filePowerPoint, 8},
    {"filePhoto", &SearchOptions::filePhoto, 12},
    {"fileVideoMusic", &SearchOptions::fileVideoMusic, 16},
    {"fileAllFiles", &SearchOptions::fileAllFiles, 20},
    {"fileCustomType", &SearchOptions::fileCustomType, 24},
    {"taskText", &SearchOptions::taskText, 48},
    {"emailSender", &SearchOptions::emailSender, 52},
    {"emailRecipients", &SearchOptions::emailRecipients, 56},
    {"emailSubject", &SearchOptions::emailSubject, 60},
    {"emailContent", &SearchOptions::emailContent, 64},
    {"emailDateLimit", &SearchOptions::emailDateLimit, 68},
    {"appointmentText", &SearchOptions::appointmentText, 92},
    {"appointmentDateLimit", &SearchOptions::appointmentDateLimit, 96},
    {"contactPersonal", &SearchOptions::contactPersonal, 120},
    {"contactHome", &SearchOptions::contactHome, 124},
    {"contactWork", &SearchOptions::contactWork, 128},
    {"contactEmailWeb", &SearchOptions::contactEmailWeb, 132},
    {"contactNotes", &SearchOptions::contactNotes, 136},
    {"contactCategories", &SearchOptions::contactCategories, 140},
    {"callMissed", &SearchOptions::callMissed, 144},
    {"callIncoming", &SearchOptions::callIncoming, 148},
    {"callOutgoing", &SearchOptions::callOutgoing, 152},
    {"smsSender", &SearchOptions::smsSender, 156},
    {"smsContent", &SearchOptions::smsContent, 160},
    {"smsDateLimit", &SearchOptions::smsDateLimit, 164},
};

// Kept apart from WordField because a pointer to a DateLimitMode member has another type, though
// the field also takes four bytes.
struct ModeField {
  const char* name;
  DateLimitMode SearchOptions::*member;
  std::size_t offset;
};

const ModeField kModeFields[] = {
    {"emailDateMode", &SearchOptions::emailDateMode, 72},
    {"appointmentDateMode", &SearchOptions::appointmentDateMode, 100},
    {"smsDateMode", &SearchOptions::smsDateMode, 168},
};

struct DateField {
  const char* name;
  SystemTime SearchOptions::*member;
  std::size_t offset;
};

// A date is eight 16-bit units: emailDate runs from 76 to 91, and smsDate ends the image at 187.
const DateField kDateFields[] = {
    {"emailDate", &SearchOptions::emailDate, 76},
    {"appointmentDate", &SearchOptions::appointmentDate, 104},
    {"smsDate", &SearchOptions::smsDate, 172},
};

// Ten units of two bytes reach to 47, just before taskText at 48.
constexpr std::size_t kFileCustomTypeTextOffset = 28;

// A value whose four bytes differ and tell the field apart: low byte first on disk.
std::int32_t WordFor(std::size_t offset) {
  // Offset 20 gives 0xA0001401, stored as 01 14 00 A0. Offsets here stay below 256, so they fit in
  // the second byte.
  return static_cast<std::int32_t>(0xA0000001u | static_cast<std::uint32_t>(offset) << 8);
}

std::uint16_t UnitFor(std::size_t offset, std::size_t index) {
  // The low four bits hold the index, which is at most 9 here, and the offset sits above them:
  // offset 76 and index 3 give 0xC4C3. The largest offset, 172, reaches 0xAC0 and stays clear of
  // the top bits.
  return static_cast<std::uint16_t>(0xC000u | offset << 4 | index);
}

void ExpectWordAt(const OptionsImage& image, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    // Shifts the wanted byte down and cuts off the rest, so the check does not depend on the byte
    // order of the host: byte 1 of 0xA0001401 is 0x14.
    EXPECT_EQ(image[offset + i], static_cast<std::uint8_t>(value >> (8 * i))) << "byte " << i;
  }
}

void ExpectUnitAt(const OptionsImage& image, std::size_t offset, std::uint16_t value) {
  EXPECT_EQ(image[offset], static_cast<std::uint8_t>(value)) << "low byte at " << offset;
  EXPECT_EQ(image[offset + 1], static_cast<std::uint8_t>(value >> 8)) << "high byte";
}

// A record whose every field holds a value that names its offset.
SearchOptions DistinctOptions() {
  SearchOptions options{};
  for (const WordField& field : kWordFields)
    options.*field.member = WordFor(field.offset);
  for (const ModeField& field : kModeFields) {
    // The cast puts a raw pattern into the mode, so the encoder has to write the number as it is.
    options.*field.member = static_cast<DateLimitMode>(WordFor(field.offset));
  }
  for (const DateField& field : kDateFields) {
    SystemTime& time = options.*field.member;
    // Listed in file order, with dayOfWeek before day. The position in this list is the index
    // given to UnitFor, and the decode test names the same indexes one by one.
    std::uint16_t* units[] = {&time.year, &time.month,  &time.dayOfWeek, &time.day,
                              &time.hour, &time.minute, &time.second,    &time.milliseconds};
    for (std::size_t i = 0; i < 8; ++i)
      *units[i] = UnitFor(field.offset, i);
  }
  for (std::size_t i = 0; i < kFileCustomTypeTextUnits; ++i) {
    // Fills the last unit too, so the ending has no terminator and the encoder must copy all ten
    // units instead of stopping at a zero.
    options.fileCustomTypeText[i] = UnitFor(kFileCustomTypeTextOffset, i);
  }
  return options;
}

// Compares raw bytes with the tables and does not use the decoder, so an offset that is wrong in
// both directions alike is caught here.
TEST(OptionsImageTest, EveryFieldLandsAtItsOffsetLowByteFirst) {
  const OptionsImage image = EncodeOptions(DistinctOptions());
  for (const WordField& field : kWordFields) {
    SCOPED_TRACE(field.name);
    ExpectWordAt(image, field.offset, static_cast<std::uint32_t>(WordFor(field.offset)));
  }
  for (const ModeField& field : kModeFields) {
    SCOPED_TRACE(field.name);
    ExpectWordAt(image, field.offset, static_cast<std::uint32_t>(WordFor(field.offset)));
  }
  for (const DateField& field : kDateFields) {
    SCOPED_TRACE(field.name);
    for (std::size_t i = 0; i < 8; ++i) {
      ExpectUnitAt(image, field.offset + 2 * i, UnitFor(field.offset, i));
    }
  }
  SCOPED_TRACE("fileCustomTypeText");
  for (std::size_t i = 0; i < kFileCustomTypeTextUnits; ++i) {
    ExpectUnitAt(image, kFileCustomTypeTextOffset + 2 * i, UnitFor(kFileCustomTypeTextOffset, i));
  }
}

// Relies on the test above for the encoder. Alone it would pass if both directions shared the same
// wrong offset.
TEST(OptionsImageTest, DecodeReadsEveryFieldFromItsOffset) {
  const SearchOptions decoded = DecodeOptions(EncodeOptions(DistinctOptions()));
  for (const WordField& field : kWordFields) {
    SCOPED_TRACE(field.name);
    EXPECT_EQ(decoded.*field.member, WordFor(field.offset));
  }
  for (const ModeField& field : kModeFields) {
    SCOPED_TRACE(field.name);
    EXPECT_EQ(static_cast<std::int32_t>(decoded.*field.member), WordFor(field.offset));
  }
  for (const DateField& field : kDateFields) {
    SCOPED_TRACE(field.name);
    const SystemTime& time = decoded.*field.member;
    EXPECT_EQ(time.year, UnitFor(field.offset, 0));
    EXPECT_EQ(time.month, UnitFor(field.offset, 1));
    EXPECT_EQ(time.dayOfWeek, UnitFor(field.offset, 2));
    EXPECT_EQ(time.day, UnitFor(field.offset, 3));
    EXPECT_EQ(time.hour, UnitFor(field.offset, 4));
    EXPECT_EQ(time.minute, UnitFor(field.offset, 5));
    EXPECT_EQ(time.second, UnitFor(field.offset, 6));
    EXPECT_EQ(time.milliseconds, UnitFor(field.offset, 7));
  }
  for (std::size_t i = 0; i < kFileCustomTypeTextUnits; ++i) {
    EXPECT_EQ(decoded.fileCustomTypeText[i], UnitFor(kFileCustomTypeTextOffset, i)) << i;
  }
}

// Shows that no byte of the image is dropped or normalised, whatever flags, modes or dates it
// spells.
TEST(OptionsImageTest, AnyBytesSurviveDecodeAndEncodeUnchanged) {
  OptionsImage image;
  for (std::size_t i = 0; i < image.size(); ++i) {
    // Wraps at 256: byte 7 is 259 + 11 = 270, stored as 14. As 37 is odd, the values do not repeat
    // within 256 positions, so swapped bytes would show.
    image[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  const OptionsImage again = EncodeOptions(DecodeOptions(image));
  // Goes byte by byte so that a failure names the offset.
  for (std::size_t i = 0; i < image.size(); ++i) {
    SCOPED_TRACE("byte " + std::to_string(i));
    EXPECT_EQ(again[i], image[i]);
  }
}

}  // namespace
}  // namespace kovra
