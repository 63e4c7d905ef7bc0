#include "zb_cimconv/CimConv.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cimconv {

namespace {

// The check box's interface; only its Checked property (DISPID 800) is
// used, through its dispatch side.
constexpr IID kIID_IUXCtlCheck = ux::MakeGuid("{CEEDF5F6-9564-4CB5-ACDC-F6B96283FDD9}");
constexpr DISPID kDispidChecked = 800;

std::string TextOf(BSTR text) { return text ? SjisFromBSTR(text) : std::string(); }

std::string OutputFormatOf(IUXDataFormat* fmt) {
  BSTR text = nullptr;
  fmt->get_OutputFormat(&text);
  std::string format = TextOf(text);
  SysFreeString(text);
  return format;
}

LONG DataLenOf(IUXDataFormat* fmt) {
  LONG length = 0;
  fmt->get_DataLen(&length);
  return length > 0 ? length : 0;
}

template <class T>
T Read(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The plain text of a field, before any output format.
std::string PlainText(tagDATATYPE type, const unsigned char* bytes, LONG count) {
  if (!bytes || count <= 0) return {};
  char number[64];
  switch (type) {
    case DT_CHAR:
    case DT_SIGN:
    case DT_STRING:
      return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), count));
    case DT_INT:
      if (count == 2) return std::snprintf(number, sizeof number, "%hd", Read<int16_t>(bytes)), number;
      if (count == 4) return std::snprintf(number, sizeof number, "%d", Read<int32_t>(bytes)), number;
      if (count == 8) return std::snprintf(number, sizeof number, "%" PRId64, Read<int64_t>(bytes)), number;
      return {};
    case DT_FLOAT: {
      if (count != 4 && count != 8) return {};
      const double value = count == 4 ? Read<float>(bytes) : Read<double>(bytes);
      std::string text(std::snprintf(nullptr, 0, "%f", value), '\0');
      std::snprintf(text.data(), text.size() + 1, "%f", value);
      return text;
    }
    default:
      return {};
  }
}

}  // namespace

std::string ApplyOutputFormat(const std::string& format, const std::string& text) {
  std::string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // A conversion: flags, width, precision, then its letter.
    size_t end = i + 1;
    while (end < format.size() && std::strchr("-+ #0", format[end])) ++end;
    while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
    if (end < format.size() && format[end] == '.') {
      ++end;
      while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
    }
    if (end >= format.size()) {
      out += format.substr(i);
      break;
    }
    const std::string spec = format.substr(i, end - i + 1);
    if (format[end] == 's' && !used && spec.size() < 32) {
      used = true;
      const int n = std::snprintf(nullptr, 0, spec.c_str(), text.c_str());
      if (n > 0) {
        std::string piece(n, '\0');
        std::snprintf(piece.data(), piece.size() + 1, spec.c_str(), text.c_str());
        out += piece;
      }
    } else {
      out += spec;
    }
    i = end;
  }
  return out;
}

int ConvertByte2Str(IUXDataFormat* fmt, const unsigned char* bytes, LONG count, const char* format, char* out) {
  if (!fmt) return 0;
  if (!out) return 1;
  tagDATATYPE type = DT_UNKNOWN;
  fmt->get_DataType(&type);
  std::string text;
  if (type == DT_DATE || type == DT_TIME) {
    // Written straight out: no output format applies.
    if (bytes && count >= 4) {
      const int32_t v = Read<int32_t>(bytes);
      char stamp[48];
      std::snprintf(stamp, sizeof stamp, type == DT_DATE ? "%04d/%02d/%02d" : "%02d:%02d:%02d", v / 10000,
                    v / 100 % 100, v % 100);
      text = stamp;
    }
  } else {
    text = PlainText(type, bytes, count);
    const std::string outputFormat = format && *format ? std::string(format) : OutputFormatOf(fmt);
    if (!outputFormat.empty()) text = ApplyOutputFormat(outputFormat, text);
  }
  if (text.size() > static_cast<size_t>(kMaxText)) text.resize(kMaxText);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

int ConvertStr2Byte(IUXDataFormat* fmt, const char* text, unsigned char* out, LONG* count) {
  if (!fmt || !out) return 0;
  tagDATATYPE type = DT_UNKNOWN;
  fmt->get_DataType(&type);
  const LONG length = DataLenOf(fmt);
  std::memset(out, 0, length);
  if (count) *count = type == DT_STRING ? 0 : length;
  if (!text) return 1;
  switch (type) {
    case DT_CHAR:
    case DT_SIGN:
      std::memcpy(out, text, std::min<size_t>(std::strlen(text), length));
      break;
    case DT_INT: {
      const int64_t value = std::strtoll(text, nullptr, 10);
      unsigned char raw[8];
      std::memcpy(raw, &value, sizeof raw);
      std::memcpy(out, raw, std::min<LONG>(length, 8));
      break;
    }
    case DT_FLOAT: {
      const double value = std::strtod(text, nullptr);
      if (length == 4) {
        const float single = static_cast<float>(value);
        std::memcpy(out, &single, 4);
      } else if (length == 8) {
        std::memcpy(out, &value, 8);
      }
      break;
    }
    case DT_STRING:
      std::memcpy(out, text, std::strlen(text) + 1);
      break;
    default:
      break;
  }
  return 1;
}

int ConvertData(IUXDataFormat* fmt, const unsigned char* bytes, LONG count, const char* format, IUXControl* ctl) {
  if (!fmt) return 0;
  if (!ctl) return 1;
  tagDATATYPE type = DT_UNKNOWN;
  fmt->get_DataType(&type);
  const bool hasBytes = bytes && count > 0;
  const char first = hasBytes ? static_cast<char>(bytes[0]) : '\0';
  if (type == DT_SIGN && hasBytes) {
    const LONG bit = first == '1' ? 64 : first == '2' ? 128 : first == '4' ? 512 : first == '5' ? 1024 : 256;
    if (ctl->IsState(bit) == S_OK) return 1;
    ctl->Modify_State(0, bit);
    ctl->RunAnimate(VARIANT_TRUE);
    return 1;
  }
  if (type == DT_USER1) {
    ctl->EnableControl(first == '1' ? VARIANT_TRUE : VARIANT_FALSE);
    return 1;
  }
  if (type == DT_USER2) {
    IDispatch* check = nullptr;
    if (ctl->QueryInterface(kIID_IUXCtlCheck, reinterpret_cast<void**>(&check)) != S_OK || !check) return 1;
    VARIANT value;
    value.vt = VT_BOOL;
    value.boolVal = first == '1' ? VARIANT_TRUE : VARIANT_FALSE;
    DISPPARAMS params{&value, 1};
    check->Invoke(kDispidChecked, DISPATCH_PROPERTYPUT, &params, nullptr);
    check->Release();
    return 1;
  }
  char text[kMaxText + 1] = "";
  if (hasBytes) ConvertByte2Str(fmt, bytes, count, format, text);
  BSTR value = SysAllocStringSjis(text);
  ctl->put_Value(value);
  SysFreeString(value);
  return 1;
}

}  // namespace cimconv
