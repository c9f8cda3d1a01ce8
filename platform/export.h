// The mark of the layer's interface. The library is built with hidden visibility, so a
// declaration is exported only when it carries this mark: the calls of the public headers,
// never the helpers that the layer's files share among themselves. A declaration in a
// public header without the mark is a call only the layer itself makes (its own tests
// link the layer's objects and reach it too).
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
