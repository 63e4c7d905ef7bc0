/*
 * Guards the embedding interfaces in two ways. At run time each identifier is turned into text and
 * compared with its published value, and at compile time the inheritance between the interfaces is
 * asserted. A wrong identifier therefore fails the test, while a broken base relation stops the
 * build.
 */
#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "platform/com/viewobject.h"

namespace {

// The interfaces other components query for: each identity must be the
// component model's own, or a foreign object answers none of them.
TEST(OleEmbedding, InterfaceIdentitiesAreTheModelsOwn) {
  // The identifiers are held by reference, so the table reads the library's own constants and not
  // copies of them.
  const struct {
    const IID& iid;
    const char* text;
  } cases[] = {
      {IID_IParseDisplayName, "{0000011A-0000-0000-C000-000000000046}"},
      {IID_IOleContainer, "{0000011B-0000-0000-C000-000000000046}"},
      {IID_IOleClientSite, "{00000118-0000-0000-C000-000000000046}"},
      {IID_IOleControlSite, "{B196B289-BAB4-101A-B69C-00AA00341D07}"},
      {IID_IOleObject, "{00000112-0000-0000-C000-000000000046}"},
      {IID_IOleWindow, "{00000114-0000-0000-C000-000000000046}"},
      {IID_IOleInPlaceUIWindow, "{00000115-0000-0000-C000-000000000046}"},
      {IID_IOleInPlaceFrame, "{00000116-0000-0000-C000-000000000046}"},
      {IID_IOleInPlaceSite, "{00000119-0000-0000-C000-000000000046}"},
      {IID_IOleInPlaceSiteEx, "{9C2CAD80-3424-11CF-B670-00AA004CD6D8}"},
      {IID_IOleInPlaceSiteWindowless, "{922EADA0-3424-11CF-B670-00AA004CD6D8}"},
      {IID_IOleInPlaceObject, "{00000113-0000-0000-C000-000000000046}"},
      {IID_IOleInPlaceObjectWindowless, "{1C2056CC-5EF4-101B-8BC8-00AA003E3B29}"},
      {IID_IOleInPlaceActiveObject, "{00000117-0000-0000-C000-000000000046}"},
      {IID_IViewObject, "{0000010D-0000-0000-C000-000000000046}"},
      {IID_IViewObject2, "{00000127-0000-0000-C000-000000000046}"},
      {IID_IViewObjectEx, "{3AF24292-0C96-11CE-A0CF-00AA00600AB8}"},
      {IID_IEnumUnknown, "{00000100-0000-0000-C000-000000000046}"},
  };
  std::set<std::string> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(StringFromGUID(c.iid), c.text);
    // Inserting fails on a repeated text, which catches a row copied without changing its value,
    // so no two interfaces can share an identity.
    EXPECT_TRUE(seen.insert(c.text).second) << c.text;
  }
}

// A site answers for its in-place interfaces through one object: each
// richer interface must extend the plainer one in place.
static_assert(std::is_base_of_v<IOleInPlaceSite, IOleInPlaceSiteWindowless>);
// Indirect bases count too, so other interfaces may stand between the two named.
static_assert(std::is_base_of_v<IOleInPlaceSiteEx, IOleInPlaceSiteWindowless>);
static_assert(std::is_base_of_v<IOleWindow, IOleInPlaceSite>);
static_assert(std::is_base_of_v<IOleInPlaceUIWindow, IOleInPlaceFrame>);
// A pointer to the windowless object can thus be used wherever the plain in-place object is
// expected.
static_assert(std::is_base_of_v<IOleInPlaceObject, IOleInPlaceObjectWindowless>);
static_assert(std::is_base_of_v<IParseDisplayName, IOleContainer>);
static_assert(std::is_base_of_v<IViewObject2, IViewObjectEx>);

}  // namespace
