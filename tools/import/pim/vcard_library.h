#pragma once
// The vCard parser of Evolution Data Server's contacts library, loaded when the first card is
// read: a sync or an import that reads no card does not load it, nor the score of libraries it
// needs (mail, network, security, phone numbers), at every start.

#include <libebook-contacts/libebook-contacts.h>

#include <string>

namespace kovra::import {

// The library's functions the vCard reader calls.
struct VCardLibrary {
  decltype(&e_vcard_new_from_string) newFromString = nullptr;
  decltype(&e_vcard_get_attributes) getAttributes = nullptr;
  decltype(&e_vcard_attribute_get_name) attributeName = nullptr;
  decltype(&e_vcard_attribute_get_values) attributeValues = nullptr;
  decltype(&e_vcard_attribute_get_values_decoded) attributeValuesDecoded = nullptr;
  decltype(&e_vcard_attribute_get_params) attributeParams = nullptr;
  decltype(&e_vcard_attribute_get_param) attributeParam = nullptr;
  decltype(&e_vcard_attribute_param_get_name) paramName = nullptr;
  decltype(&e_vcard_attribute_param_get_values) paramValues = nullptr;
};

// The library, loaded once; null, with the reason, when it cannot be.
const VCardLibrary* LoadVCardLibrary(std::string& error);

}  // namespace kovra::import
