#include "tools/import/pim/vcard_reader.h"

#include <gtest/gtest.h>

#include "core/utf.h"

namespace kovra::import {
namespace {

using P = PimProperty;

std::vector<pim::PimItemValues> Read(std::string_view text) {
  std::vector<pim::PimItemValues> contacts;
  std::string error;
  EXPECT_TRUE(ReadVCards(text, contacts, error)) << error;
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
    SCOPED_TRACE(::testing::Message() << "property #" << static_cast<int>(property));
    EXPECT_EQ(Utf16ToUtf8(ann.Text(property)), Utf16ToUtf8(text));
  }

  const pim::PimItemValues& bo = contacts[1];
  EXPECT_EQ(bo.Text(P::kFirstName), u"Bo Ng");  // a 4.0 card may carry only FN
  EXPECT_EQ(bo.Text(P::kBusinessTelephoneNumber), u"tel:+44-20-7946-0000");
  EXPECT_EQ(bo.Text(P::kChildren), u"Kim, Lu");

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
    std::vector<pim::PimItemValues> contacts;
    std::string error;
    EXPECT_FALSE(ReadVCards(text, contacts, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_TRUE(contacts.empty());
  }
}

}  // namespace
}  // namespace kovra::import
