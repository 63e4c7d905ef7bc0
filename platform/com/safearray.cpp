// Arrays of variants with their bounds, stored flat with the last
// dimension varying fastest; vectors of 32-bit numbers beside them.
#include <vector>

#include "platform/com/com.h"

// The type decides which store is filled: numbers for VT_I4, elements for VT_VARIANT, and the
// other stays empty. The bounds keep the caller's order, and a lock count above zero keeps the
// array from being destroyed.
struct SAFEARRAY {
  VARTYPE vt = VT_VARIANT;
  std::vector<SAFEARRAYBOUND> bounds;
  std::vector<VARIANT> elements;  // VT_VARIANT
  std::vector<LONG> numbers;      // VT_I4
  int locks = 0;
};

namespace {

// The flat place of the indices; false outside the bounds.
bool Place(const SAFEARRAY* array, const LONG* indices, size_t& at) {
  if (!array || !indices) return false;
  at = 0;
  for (size_t d = 0; d < array->bounds.size(); ++d) {
    // Widened to 64 bits first, since an index minus a negative lower bound can exceed the range
    // of LONG.
    const long long i = static_cast<long long>(indices[d]) - array->bounds[d].lLbound;
    if (i < 0 || i >= static_cast<long long>(array->bounds[d].cElements)) return false;
    // With bounds {3, 1} and {2, 0}, indices {3, 1} give offset 2 and then 2 * 2 + 1 = 5, the last
    // of six places.
    at = at * array->bounds[d].cElements + static_cast<size_t>(i);
  }
  return true;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  if (dims == 0 || !bounds) return nullptr;
  if (vt != VT_VARIANT && !(vt == VT_I4 && dims == 1)) return nullptr;
  auto* array = new SAFEARRAY;
  array->vt = vt;
  size_t count = 1;
  for (UINT d = 0; d < dims; ++d) {
    array->bounds.push_back(bounds[d]);
    // A dimension of zero elements makes the whole array empty, and Place then refuses all
    // indices.
    count *= bounds[d].cElements;
  }
  if (vt == VT_I4)
    array->numbers.resize(count, 0);
  else
    array->elements.resize(count);
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  // The bound takes the count first and the lower bound second, the reverse of the parameters
  // here.
  const SAFEARRAYBOUND bound{count, lowerBound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* vt) {
  if (!array || !vt) return E_INVALIDARG;
  *vt = array->vt;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  // Locks nest: each successful access needs its own SafeArrayUnaccessData before the array can be
  // destroyed.
  ++array->locks;
  *data = array->vt == VT_I4 ? static_cast<void*>(array->numbers.data()) : static_cast<void*>(array->elements.data());
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->locks == 0) return E_UNEXPECTED;
  --array->locks;
  return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  // Nothing has been freed at this point, so the caller still owns the array and can try again
  // after unlocking.
  if (array->locks > 0) return DISP_E_ARRAYISLOCKED;
  // Variants may own texts or arrays, so they are cleared before the storage goes. For VT_I4 this
  // loop has nothing to do.
  for (VARIANT& v : array->elements) VariantClear(&v);
  delete array;
  return S_OK;
}

SAFEARRAY* SafeArrayCopy(const SAFEARRAY* array) {
  if (!array) return nullptr;
  // The copy starts with no locks, even when the source is locked.
  auto* copy = new SAFEARRAY;
  copy->vt = array->vt;
  copy->bounds = array->bounds;
  copy->numbers = array->numbers;
  copy->elements.resize(array->elements.size());
  for (size_t i = 0; i < array->elements.size(); ++i) VariantCopy(&copy->elements[i], &array->elements[i]);
  return copy;
}

UINT SafeArrayGetDim(const SAFEARRAY* array) { return array ? static_cast<UINT>(array->bounds.size()) : 0; }

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  // Dimensions are counted from 1, unlike the bounds vector.
  if (dim < 1 || dim > array->bounds.size()) return DISP_E_BADINDEX;
  *bound = array->bounds[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->bounds.size()) return DISP_E_BADINDEX;
  // Three elements from 1 end at 1 + 3 - 1 = 3; an empty dimension ends one below its lower bound.
  const SAFEARRAYBOUND& b = array->bounds[dim - 1];
  *bound = static_cast<LONG>(b.lLbound + static_cast<long long>(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
  size_t at = 0;
  if (!value) return E_INVALIDARG;
  // Place fails alike for a null array and for bad indices, so the two are told apart here. Null
  // indices on a real array also give DISP_E_BADINDEX.
  if (!Place(array, indices, at)) return array ? DISP_E_BADINDEX : E_INVALIDARG;
  // The value is read as a LONG for number vectors and as a whole VARIANT otherwise, so the caller
  // must know the array's type.
  if (array->vt == VT_I4) {
    array->numbers[at] = *static_cast<const LONG*>(value);
    return S_OK;
  }
  return VariantCopy(&array->elements[at], static_cast<const VARIANT*>(value));
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* value) {
  size_t at = 0;
  if (!value) return E_INVALIDARG;
  if (!Place(array, indices, at)) return array ? DISP_E_BADINDEX : E_INVALIDARG;
  if (array->vt == VT_I4) {
    *static_cast<LONG*>(value) = array->numbers[at];
    return S_OK;
  }
  auto* out = static_cast<VARIANT*>(value);
  // The caller's storage may be uninitialised, so it is made empty before the copy. Anything it
  // owned is forgotten, not freed.
  VariantInit(out);
  return VariantCopy(out, &array->elements[at]);
}
