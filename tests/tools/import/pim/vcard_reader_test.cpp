/*
 * Feeds vCard text held in memory to ReadVCards and checks the contact values, identities and
 * notes that come back, with no file or store involved. Read is the way in for text that should
 * succeed; the refusal test calls ReadVCards directly, because it expects failure and inspects the
 * error. One large address book covers the mapping of properties to fields, and small tables of
 * cards then cover encodings, damaged bytes, UIDs and duplicate copies. Many texts are converted
 * to UTF-8 before comparison, so that a failure prints readable characters.
 */
#include "tools/import/pim/vcard_reader.h"

#include <gtest/gtest.h>

#include "core/utf.h"

namespace kovra::import {
namespace {

using P = PimProperty;
using namespace std::string_literals;

// Returns the contacts in the order the reader gives them. A failed read is recorded but does not
// stop the test, so callers must ASSERT the size before they index the result. If notes is given,
// its old content is replaced.
std::vector<pim::PimItemValues> Read(std::string_view text,
                                     std::vector<std::string>* notes = nullptr) {
  PimItemsRead read;
  std::string error;
  // EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_TRUE(ReadVCards(std::string(text), read, error)) << error;
  std::vector<pim::PimItemValues> contacts;
  for (ReadPimItem& item : read.items)
    contacts.push_back(std::move(item.values));
  if (notes != nullptr)
    *notes = read.notes;
  return contacts;
}

// Three cards in three versions, as phones and mail programs write them: CRLF line ends,
// folded lines, escaped commas and semicolons, TYPE written in each version's way.
constexpr std::string_view kAddressBook =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Lee;Ann;Marie;Dr.;PhD\r\n"
    "FN:Dr. Ann Marie Lee PhD\r\n"
    "ORG:Acme\\, Inc.;Research\r\n"
    "TITLE:Chief Scientist\r\n"
    "TEL;TYPE=WORK,VOICE:+1 (555) 123-4567\r\n"
    "TEL;TYPE=work;TYPE=voice:+1 555 123 0000\r\n"
    "TEL;TYPE=HOME:555-0100\r\n"
    "TEL;TYPE=CELL:555-0199\r\n"
    "TEL;TYPE=WORK,FAX:555-0111\r\n"
    "TEL;TYPE=PAGER:555-0122\r\n"
    "TEL:555-0133\r\n"
    "EMAIL;TYPE=INTERNET,WORK:ann@acme.example\r\n"
    "EMAIL:ann.lee@home.example\r\n"
    "EMAIL:third@example.org\r\n"
    "EMAIL:fourth@example.org\r\n"
    "ADR;TYPE=WORK:;Building 2;1 Main St.;Springfield;IL;62701;USA\r\n"
    "ADR;TYPE=HOME:;;42 Elm Rd;Shelbyville;;62565;\r\n"
    "URL:https://acme.example/ann\r\n"
    "NOTE:Met at the conference in Berlin\\, 2007. Likes long walks\\; and t\r\n"
    " ea.\\nSecond line.\r\n"
    "CATEGORIES:Business,VIP\r\n"
    "X-EVOLUTION-SPOUSE:Sam Lee\r\n"
    "X-EVOLUTION-OFFICE:B-12\r\n"
    "END:VCARD\r\n"
    "\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Bo Ng\r\n"
    "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+44-20-7946-0000\r\n"
    "RELATED;TYPE=child:Kim\r\n"
    "RELATED;TYPE=child:Lu\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\n"
    "VERSION:2.1\n"
    "N:Orr;Cy\n"
    "TEL;HOME;VOICE:555-0144\n"
    "END:VCARD\n";

TEST(VCardReaderTest, MapsEveryPropertyToItsStoreField) {
  std::vector<pim::PimItemValues> contacts = Read(kAddressBook);
  ASSERT_EQ(contacts.size(), 3u);
  const pim::PimItemValues& ann = contacts[0];
  // Numbers and addresses fill their fields in file order: the second work number goes to
  // Business2, and the e-mail addresses take slots 1 to 3 whatever their TYPE. "Building 2" and
  // the street are joined with a comma. The folded "t", CRLF, space, "ea." must become "tea.",
  // without the folding space. The home address ends in an empty country, which must read as empty
  // text.
  const std::pair<P, const char16_t*> expected[] = {
      {P::kLastName, u"Lee"},
      {P::kFirstName, u"Ann"},
      {P::kMiddleName, u"Marie"},
      {P::kTitle, u"Dr."},
      {P::kSuffix, u"PhD"},
      {P::kCompanyName, u"Acme, Inc."},
      {P::kDepartment, u"Research"},
      {P::kJobTitle, u"Chief Scientist"},
      {P::kBusinessTelephoneNumber, u"+1 (555) 123-4567"},
      {P::kBusiness2TelephoneNumber, u"+1 555 123 0000"},
      {P::kHomeTelephoneNumber, u"555-0100"},
      {P::kMobileTelephoneNumber, u"555-0199"},
      {P::kBusinessFaxNumber, u"555-0111"},
      {P::kPagerNumber, u"555-0122"},
      {P::kHome2TelephoneNumber, u"555-0133"},  // untyped: the next free home number
      {P::kEmail1Address, u"ann@acme.example"},
      {P::kEmail2Address, u"ann.lee@home.example"},
      {P::kEmail3Address, u"third@example.org"},
      {P::kBusinessAddressStreet, u"Building 2, 1 Main St."},
      {P::kBusinessAddressCity, u"Springfield"},
      {P::kBusinessAddressState, u"IL"},
      {P::kBusinessAddressPostalCode, u"62701"},
      {P::kBusinessAddressCountry, u"USA"},
      {P::kHomeAddressStreet, u"42 Elm Rd"},
      {P::kHomeAddressCity, u"Shelbyville"},
      {P::kHomeAddressPostalCode, u"62565"},
      {P::kHomeAddressCountry, u""},
      {P::kWebPage, u"https://acme.example/ann"},
      {P::kBody,
       u"Met at the conference in Berlin, 2007. Likes long walks; and tea.\nSecond line."},
      {P::kCategories, u"Business, VIP"},
      {P::kSpouse, u"Sam Lee"},
      {P::kOfficeLocation, u"B-12"},
  };
  for (const auto& [property, text] : expected) {
    // Names the failing field by its enum value, since all rows share the same EXPECT line.
    SCOPED_TRACE(::testing::Message() << "property #" << static_cast<int>(property));
    EXPECT_EQ(Utf16ToUtf8(ann.Text(property)), Utf16ToUtf8(text));
  }

  // The number is written as a tel: URI with a quoted TYPE list; the scheme must go and the type
  // must still be understood. The two RELATED lines are joined into one text.
  const pim::PimItemValues& bo = contacts[1];
  EXPECT_EQ(bo.Text(P::kFirstName), u"Bo Ng");  // a 4.0 card may carry only FN
  EXPECT_EQ(bo.Text(P::kBusinessTelephoneNumber), u"+44-20-7946-0000");
  EXPECT_EQ(bo.Text(P::kChildren), u"Kim, Lu");

  // This card ends its lines with LF alone and writes HOME and VOICE as bare parameters, without
  // TYPE=.
  const pim::PimItemValues& cy = contacts[2];
  EXPECT_EQ(cy.Text(P::kFirstName), u"Cy");
  EXPECT_EQ(cy.Text(P::kHomeTelephoneNumber), u"555-0144");
}

TEST(VCardReaderTest, RefusesTextThatIsNotWholeCards) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Bob\n", "line 5"},
      {"", "no vCard"},
      {"hello\n", "line 1"},
      {"END:VCARD\n", "line 1"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(std::string(text));
    PimItemsRead read;
    std::string error;
    EXPECT_FALSE(ReadVCards(std::string(text), read, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    // Reading is all or nothing: even the complete first card of the first case must not be handed
    // out.
    EXPECT_TRUE(read.items.empty());
  }
}

// The lines passed in must end with their own CRLF, or END:VCARD would be glued to the last of
// them. The fixed name lets a test see whether decoding a note damaged its neighbours.
std::string Card21(std::string_view lines) {
  return "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Orr;Cy\r\n" + std::string(lines) + "END:VCARD\r\n";
}

// Quoted-printable values kept their soft line breaks ("that=" CRLF stayed in the note) and
// their bytes were not read in the CHARSET the card names.
TEST(VCardReaderTest, QuotedPrintableAndCharsetsAreDecoded) {
  struct Case {
    const char* why;
    std::string lines;
    const char16_t* note;
  };
  // Each row gives the note's raw bytes and the text they must become. In ISO-8859-1, =FC is ü and
  // =DF is ß, so Gr=FC=DFe gives Grüße; byte 80 is the euro sign in windows-1252. An encoded
  // =0D=0A becomes a single newline. A soft break right before END:VCARD must not pull that line
  // into the note.
  const Case cases[] = {
      {"soft line break", "NOTE;ENCODING=QUOTED-PRINTABLE:a line that =\r\ncontinues\r\n",
       u"a line that continues"},
      {"2.1 bare parameter, several soft breaks",
       "NOTE;QUOTED-PRINTABLE:one =\r\ntwo =\r\nthree\r\n", u"one two three"},
      {"ISO-8859-1", "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FC=DFe\r\n", u"Grüße"},
      {"windows-1252", "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=windows-1252:=80 5\r\n", u"€ 5"},
      {"UTF-8", "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=BC=C3=A4\r\n", u"üä"},
      {"8-bit ISO-8859-1 without quoted-printable", "NOTE;CHARSET=ISO-8859-1:M\xFCller\r\n",
       u"Müller"},
      {"encoded line breaks", "NOTE;ENCODING=QUOTED-PRINTABLE:first=0D=0Asecond\r\n",
       u"first\nsecond"},
      {"a soft break before the card's end joins nothing", "NOTE;QUOTED-PRINTABLE:last=\r\n",
       u"last"},
      {"no CHARSET and not UTF-8: windows-1252", "NOTE;ENCODING=QUOTED-PRINTABLE:caf=E9\r\n",
       u"café"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<pim::PimItemValues> contacts = Read(Card21(c.lines));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(contacts[0].Text(P::kBody)), Utf16ToUtf8(c.note));
    // The name precedes the note in the same card and must come through whatever the note's
    // encoding.
    EXPECT_EQ(contacts[0].Text(P::kLastName), u"Orr");
  }
  // A structured value keeps its parts.
  std::vector<pim::PimItemValues> contacts = Read(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n"
      "=FCrgen\r\nEND:VCARD\r\n");
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].Text(P::kLastName), u"Müller");
  EXPECT_EQ(contacts[0].Text(P::kFirstName), u"Jürgen");
}

// Bytes the parser could not take: 8-bit text without a CHARSET became U+FFFD ("M\uFFFDller",
// which no search for "Müller" finds), and a NUL byte ended the card for the parser, dropping
// the rest of the value and every property after it.
TEST(VCardReaderTest, BytesThatAreNoUtf8TextAreRepairedAndCounted) {
  struct Case {
    const char* why;
    // A std::string, because some rows contain a NUL byte, at which a plain C string would end.
    // Such a row needs the s suffix on its literal to keep its full length.
    std::string lines;
    const char16_t* lastName;
    const char16_t* note;
    const char* reported;  // the start of the one line that counts the repairs; "" for none
  };
  // The report counts values, not bytes: the folded row has four 8-bit bytes in two values and
  // expects "2 values". Lines must be unfolded before the UTF-8 test, since C3 and BC stand on
  // either side of a fold and are a valid ü only once joined. A NUL written as =00 exists only
  // after quoted-printable decoding, so it has to be caught there as well.
  const Case cases[] = {
      {"Latin-1 without a CHARSET", "N:M\xFCller;Hans\r\nNOTE:caf\xE9\r\n", u"Müller", u"café",
       "2 values not in UTF-8 and without a CHARSET, read as windows-1252 (the first: N"},
      {"windows-1252 letters outside Latin-1", "N:Smith\r\nNOTE:\x80 5 \x93quoted\x94\r\n",
       u"Smith", u"€ 5 “quoted”", "1 value not in UTF-8"},
      {"a folded 8-bit value is read whole", "N:M\xFCller\r\nNOTE:Gr\xFC\r\n \xDF\xE9\r\n",
       u"Müller", u"Grüßé", "2 values"},
      {"UTF-8 split by a fold is left as it is", "N:M\xC3\r\n \xBCller\r\nNOTE:x\r\n", u"Müller",
       u"x", ""},
      {"a NUL byte in a text is dropped, the rest of the card read",
       "N:Be\0fore\r\nNOTE:after\r\n"s, u"Before", u"after",
       "1 NUL byte in values, dropped from texts and kept as U+FFFD in UIDs (the first: N"},
      {"a NUL byte in a quoted-printable value", "N:Orr\r\nNOTE;QUOTED-PRINTABLE:a=00b\r\n", u"Orr",
       u"ab", "1 NUL byte"},
      {"plain UTF-8 needs nothing", "N:M\xC3\xBCller\r\nNOTE:caf\xC3\xA9\r\n", u"Müller", u"café",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> notes;
    std::vector<pim::PimItemValues> contacts =
        Read("BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.lines + "END:VCARD\r\n", &notes);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(contacts[0].Text(P::kLastName)), Utf16ToUtf8(c.lastName));
    EXPECT_EQ(Utf16ToUtf8(contacts[0].Text(P::kBody)), Utf16ToUtf8(c.note));
    // An empty expected text means that no note at all may appear, so text that needed no repair
    // is not reported.
    if (*c.reported == 0) {
      EXPECT_TRUE(notes.empty());
    } else {
      ASSERT_EQ(notes.size(), 1u);
      // Only the start is compared; the rest of the line, which tells where the first repair was,
      // is left open.
      EXPECT_TRUE(notes[0].starts_with(c.reported)) << notes[0];
    }
  }
}

// Two cards whose UIDs differed only after a NUL byte were read as one card, and one was lost.
TEST(VCardReaderTest, UidsThatDifferAfterANulByteStayApart) {
  // The s suffix applies to the joined literals as a whole, so both NUL bytes are part of the
  // string.
  const std::string text =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\0one\r\nFN:One\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\0two\r\nFN:Two\r\nEND:VCARD\r\n"s;
  std::vector<pim::PimItemValues> contacts = Read(text);
  ASSERT_EQ(contacts.size(), 2u);
  // EF BF BD is U+FFFD in UTF-8. A UID keeps this mark where a text simply loses the NUL: with the
  // byte dropped, this UID would equal a plain "aone" and two different cards could be taken for
  // one.
  EXPECT_EQ(contacts[0].identity, "uid:a\xEF\xBF\xBDone");
  EXPECT_EQ(contacts[1].identity, "uid:a\xEF\xBF\xBDtwo");
  EXPECT_EQ(contacts[1].Text(P::kFirstName), u"Two");
}

// Of two copies of a card in one file, the later was kept even when its REV was older.
TEST(VCardReaderTest, OfTwoCopiesTheNewerByRevIsKept) {
  struct Case {
    const char* why;
    const char* firstRev;
    const char* secondRev;
    const char16_t* kept;
  };
  // REV may be written with or without separators, and the two forms must compare with each other.
  // A date alone must not count as newer than one second past midnight on that day. When the later
  // copy has no REV, there is nothing to compare and the position in the file decides.
  const Case cases[] = {
      {"the later copy is older", "REV:2024-03-01T10:00:00Z", "REV:20200101T000000Z", u"First"},
      {"the later copy is newer", "REV:20200101T000000Z", "REV:2024-03-01T10:00:00Z", u"Second"},
      {"a date alone against a time on that day", "REV:2024-03-01", "REV:20240301T000001Z",
       u"Second"},
      {"no REV in the later copy: the later is kept", "REV:20240301T000000Z", "NOTE:x", u"Second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both cards have the UID "u", so one contact must remain; its first name, taken from FN,
    // shows which copy it was.
    std::vector<pim::PimItemValues> contacts =
        Read(std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u\r\nFN:First\r\n") + c.firstRev +
             "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nUID:u\r\nFN:Second\r\n" + c.secondRev +
             "\r\nEND:VCARD\r\n");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(contacts[0].Text(P::kFirstName)), Utf16ToUtf8(c.kept));
  }
}

TEST(VCardReaderTest, ExportersShapesRead) {
  // A byte-order mark before BEGIN:VCARD was taken for text outside a card.
  std::vector<pim::PimItemValues> contacts = Read(
      "\xEF\xBB\xBF"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Ng\r\n"
      // The tel: scheme made the query "tel" find every such contact.
      "TEL;VALUE=uri;TYPE=work:tel:+1-555-555-5555;ext=5555\r\n"
      "TEL;VALUE=uri;TYPE=home:tel:+1-555-555-0000\r\n"
      "END:VCARD\r\n");
  ASSERT_EQ(contacts.size(), 1u);
  // The ext parameter of the URI becomes readable text after the number, and the hyphens stay as
  // written.
  EXPECT_EQ(contacts[0].Text(P::kBusinessTelephoneNumber), u"+1-555-555-5555 ext. 5555");
  EXPECT_EQ(contacts[0].Text(P::kHomeTelephoneNumber), u"+1-555-555-0000");
}

TEST(VCardReaderTest, ACardIsKnownByItsUid) {
  std::vector<std::string> notes;
  std::vector<pim::PimItemValues> contacts = Read(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Annie\r\nEND:VCARD\r\n",
      &notes);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].identity, "uid:ann-1");
  EXPECT_EQ(contacts[0].Text(P::kFirstName), u"Annie");  // the later card, in the first's place
  // A card without a UID gets an empty identity, not an invented one.
  EXPECT_EQ(contacts[1].identity, "");
  ASSERT_EQ(notes.size(), 1u);
  // The note names both cards by line and UID, so a user can find the copy that was dropped.
  EXPECT_EQ(notes[0],
            "card on line 10 (UID \"ann-1\"): the same item as the card on line 1 (UID \"ann-1\"); "
            "the later one is kept");
}

}  // namespace
}  // namespace kovra::import
