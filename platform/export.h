// The mark of the layer's interface. The library is built with hidden visibility, so a
// declaration is exported only when it carries this mark: the calls of the public headers,
// never the helpers that the layer's files share among themselves.
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
