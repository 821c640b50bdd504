#include "core/search_request.h"

namespace kovra {

SearchRequest searchRequest = {};

}  // namespace kovra
