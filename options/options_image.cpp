/*
 * Turns the options record into its byte image and back. ForEachField walks the record and hands
 * each field to a visitor, whose overload for the field's type decides how many bytes it takes.
 * The writer and the reader each keep a running position, so a field's place in the image follows
 * only from the fields visited before it. Inserting, removing or reordering a visit therefore
 * shifts what existing files mean.
 */
#include "options/options_image.h"

namespace kovra {
namespace {

// The one list of the fields in their order on disk, shared by the encoder, the decoder and
// the size check, so that the three cannot disagree.
template <typename Options, typename Visit>
constexpr void ForEachField(Options& o, Visit& visit) {
  visit(o.fileWord);
  visit(o.fileExcel);
  visit(o.filePowerPoint);
  visit(o.filePhoto);
  visit(o.fileVideoMusic);
  visit(o.fileAllFiles);
  visit(o.fileCustomType);
  // Takes bytes 28 to 47: seven flags of 4 bytes come before it, and its ten units take 2 bytes
  // each.
  visit(o.fileCustomTypeText);
  visit(o.taskText);
  visit(o.emailSender);
  visit(o.emailRecipients);
  visit(o.emailSubject);
  visit(o.emailContent);
  visit(o.emailDateLimit);
  visit(o.emailDateMode);
  visit(o.emailDate);
  visit(o.appointmentText);
  visit(o.appointmentDateLimit);
  visit(o.appointmentDateMode);
  visit(o.appointmentDate);
  visit(o.contactPersonal);
  visit(o.contactHome);
  visit(o.contactWork);
  visit(o.contactEmailWeb);
  visit(o.contactNotes);
  visit(o.contactCategories);
  visit(o.callMissed);
  visit(o.callIncoming);
  visit(o.callOutgoing);
  visit(o.smsSender);
  visit(o.smsContent);
  visit(o.smsDateLimit);
  visit(o.smsDateMode);
  visit(o.smsDate);
}

// The calendar fields in their order on disk.
template <typename Time, typename Visit>
constexpr void ForEachUnit(Time& t, Visit& visit) {
  visit(t.year);
  visit(t.month);
  visit(t.dayOfWeek);
  visit(t.day);
  visit(t.hour);
  visit(t.minute);
  visit(t.second);
  visit(t.milliseconds);
}

// Adds up the widths that ImageWriter and ImageReader use, so a width changed in one must change
// in all three. The visitor travels by reference, which keeps the total across nested fields.
struct ImageSizeCounter {
  std::size_t bytes = 0;
  constexpr void operator()(std::int32_t) { bytes += 4; }
  constexpr void operator()(DateLimitMode) { bytes += 4; }
  constexpr void operator()(std::uint16_t) { bytes += 2; }
  constexpr void operator()(char16_t) { bytes += 2; }
  constexpr void operator()(const SystemTime& time) { ForEachUnit(time, *this); }
  constexpr void operator()(const char16_t (&text)[kFileCustomTypeTextUnits]) {
    for (char16_t unit : text)
      (*this)(unit);
  }
};

constexpr std::size_t ImageSize() {
  const SearchOptions options{};
  ImageSizeCounter counter;
  ForEachField(options, counter);
  return counter.bytes;
}
// The 30 flags and modes take 120 bytes, the file ending 20 and the three days 16 each: 120 + 20 +
// 48 = 188. Two swapped fields of equal width would still pass this check.
static_assert(ImageSize() == kOptionsImageBytes, "option.dat holds 188 bytes");

class ImageWriter {
 public:
  explicit ImageWriter(OptionsImage& image) : image_(image) {}

  void operator()(std::int32_t value) { PutLittleEndian(static_cast<std::uint32_t>(value), 4); }
  void operator()(DateLimitMode mode) { (*this)(static_cast<std::int32_t>(mode)); }
  void operator()(std::uint16_t value) { PutLittleEndian(value, 2); }
  void operator()(char16_t unit) { PutLittleEndian(unit, 2); }
  void operator()(const SystemTime& time) { ForEachUnit(time, *this); }
  void operator()(const char16_t (&text)[kFileCustomTypeTextUnits]) {
    for (char16_t unit : text)
      (*this)(unit);
  }

 private:
  // Lowest byte first: the year 2026, 0x07EA, is written as EA 07. at_ is not compared with the
  // image's end; the size check above is what keeps it within the 188 bytes.
  void PutLittleEndian(std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
      image_[at_++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }

  OptionsImage& image_;
  std::size_t at_ = 0;
};

class ImageReader {
 public:
  explicit ImageReader(const OptionsImage& image) : image_(image) {}

  void operator()(std::int32_t& value) { value = static_cast<std::int32_t>(TakeLittleEndian(4)); }
  // Any 32-bit value is a valid DateLimitMode, whose underlying type is fixed.
  void operator()(DateLimitMode& mode) {
    mode = static_cast<DateLimitMode>(static_cast<std::int32_t>(TakeLittleEndian(4)));
  }
  void operator()(std::uint16_t& value) { value = static_cast<std::uint16_t>(TakeLittleEndian(2)); }
  void operator()(char16_t& unit) { unit = static_cast<char16_t>(TakeLittleEndian(2)); }
  void operator()(SystemTime& time) { ForEachUnit(time, *this); }
  void operator()(char16_t (&text)[kFileCustomTypeTextUnits]) {
    for (char16_t& unit : text)
      (*this)(unit);
  }

 private:
  // Undoes PutLittleEndian: EA 07 gives 0xEA | 0x0700 = 2026. Each byte is widened to 32 unsigned
  // bits before the shift, so a high top byte does not run into a sign bit.
  std::uint32_t TakeLittleEndian(std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      value |= static_cast<std::uint32_t>(image_[at_++]) << (8 * i);
    }
    return value;
  }

  const OptionsImage& image_;
  std::size_t at_ = 0;
};

}  // namespace

// Each call makes a new writer, since its position must start at 0. The file ending is written
// with all ten units, including those after its terminator.
OptionsImage EncodeOptions(const SearchOptions& options) {
  OptionsImage image{};
  ImageWriter writer(image);
  ForEachField(options, writer);
  return image;
}

SearchOptions DecodeOptions(const OptionsImage& image) {
  SearchOptions options{};
  ImageReader reader(image);
  ForEachField(options, reader);
  return options;
}

}  // namespace kovra
