#pragma once
// Registers the feed's resource script and button faces under the module
// name "hvfeed" (in the plug-in itself, or in a test that builds the
// feed's windows without it).
#include <cstddef>

#include "platform/resource.h"

extern "C" {
extern const unsigned char hvfeed_rc[];
extern const size_t hvfeed_rc_size;
extern const unsigned char hvfeed_userdialogs_rc[];
extern const size_t hvfeed_userdialogs_rc_size;
#define HVFEED_FACE(id)                              \
  extern const unsigned char hvfeed_button##id[]; \
  extern const size_t hvfeed_button##id##_size;
HVFEED_FACE(1003) HVFEED_FACE(1004) HVFEED_FACE(1005) HVFEED_FACE(1006) HVFEED_FACE(1007)
HVFEED_FACE(1008) HVFEED_FACE(9000) HVFEED_FACE(9001) HVFEED_FACE(9007) HVFEED_FACE(9008)
#undef HVFEED_FACE
}

#define HVFEED_FACE_ENTRY(id) \
  platform::ResourceRegistration face##id{"hvfeed", "BITMAP", id, hvfeed_button##id, hvfeed_button##id##_size};
// One object of it registers everything while it lives.
struct FeedResourceRegistrations {
  platform::ResourceRegistration script{"hvfeed", "RC", 1, hvfeed_rc, hvfeed_rc_size};
  platform::ResourceRegistration userDialogs{"hvfeed", "RC", 2, hvfeed_userdialogs_rc, hvfeed_userdialogs_rc_size};
  HVFEED_FACE_ENTRY(1003) HVFEED_FACE_ENTRY(1004) HVFEED_FACE_ENTRY(1005) HVFEED_FACE_ENTRY(1006)
  HVFEED_FACE_ENTRY(1007) HVFEED_FACE_ENTRY(1008) HVFEED_FACE_ENTRY(9000) HVFEED_FACE_ENTRY(9001)
  HVFEED_FACE_ENTRY(9007) HVFEED_FACE_ENTRY(9008)
};
#undef HVFEED_FACE_ENTRY
