/*
 * Binds the vCard parser at run time with dlopen and dlsym and hands out one shared table of its
 * functions. The first LoadVCardLibrary call does the work and keeps the outcome, good or bad;
 * later calls only read it, so a caller gets either the full table or the reason.
 */
#include "tools/import/pim/vcard_library.h"

#include <dlfcn.h>

namespace kovra::import {
namespace {

struct LoadedVCardLibrary {
  VCardLibrary functions;
  std::string error;
  bool ok = false;
};

template <typename Function>
bool FindVCardFunction(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && error.empty())
    error = std::string(name) + " is missing";
  return function != nullptr;
}

LoadedVCardLibrary LoadVCardFunctions() {
  LoadedVCardLibrary loaded;
  // Kept loaded for the life of the program: its types register themselves with GLib.
  void* library = dlopen(KOVRA_VCARD_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    // dlerror may return null, and adding a null char pointer to a std::string is undefined.
    const char* why = dlerror();
    loaded.error = std::string("the vCard reader (") + KOVRA_VCARD_LIBRARY +
                   ") cannot be loaded: " + (why != nullptr ? why : "unknown reason");
    return loaded;
  }
  VCardLibrary& f = loaded.functions;
  std::string missing;
  // The && chain stops at the first name not found, so missing holds that one name and the fields
  // after it stay null; the table is usable only when ok is true.
  loaded.ok =
      FindVCardFunction(library, "e_vcard_new_from_string", f.newFromString, missing) &&
      FindVCardFunction(library, "e_vcard_get_attributes", f.getAttributes, missing) &&
      FindVCardFunction(library, "e_vcard_attribute_get_name", f.attributeName, missing) &&
      FindVCardFunction(library, "e_vcard_attribute_get_values", f.attributeValues, missing) &&
      FindVCardFunction(library, "e_vcard_attribute_get_values_decoded", f.attributeValuesDecoded,
                        missing) &&
      FindVCardFunction(library, "e_vcard_attribute_get_params", f.attributeParams, missing) &&
      FindVCardFunction(library, "e_vcard_attribute_get_param", f.attributeParam, missing) &&
      FindVCardFunction(library, "e_vcard_attribute_param_get_name", f.paramName, missing) &&
      FindVCardFunction(library, "e_vcard_attribute_param_get_values", f.paramValues, missing);
  if (!loaded.ok)
    loaded.error =
        std::string("the vCard reader (") + KOVRA_VCARD_LIBRARY + ") is not whole: " + missing;
  return loaded;
}

}  // namespace

const VCardLibrary* LoadVCardLibrary(std::string& error) {
  // Initialised once, even with several threads calling; a failed load is kept too and not tried
  // again.
  static const LoadedVCardLibrary loaded = LoadVCardFunctions();
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace kovra::import
