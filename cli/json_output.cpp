/*
 * Serialises a JSON tree by walking it recursively, because the library's own dump gives neither
 * this spacing nor verbatim numbers. Append handles objects and arrays itself, sends keys and
 * strings through AppendString, and leaves null, booleans and ordinary numbers to dump().
 * AppendString first repairs the UTF-8, lets the library quote the text, then rewrites that result
 * byte by byte. VerbatimNumber and Append share one convention: a binary value means text to copy
 * unchanged.
 */
#include "json_output.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/utf8.h"

namespace zorvel::cli {
namespace {

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The loop has no step of its own: it relies on DecodeUtf8 moving `pos` on, past a bad byte as
  // well.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (DecodeUtf8(text, pos)) {
      out.append(text.substr(start, pos - start));
    } else {
      AppendUtf8(out, U'\uFFFD');
    }
  }
  return out;
}

void AppendEscape(std::string& out, unsigned code) {
  // Holds the backslash, the u, four hex digits and the terminating zero, seven bytes in all.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", code);
  out += buffer;
}

void AppendString(std::string& out, std::string_view text) {
  const std::string quoted = Json(ValidUtf8(text)).dump();
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    const auto byte = static_cast<unsigned char>(quoted[i]);
    if (byte == '\\') {
      // An escape of nlohmann's; "\u001b" is written "\u001B", as the
      // escapes added here are.
      const bool code = quoted[i + 1] == 'u';
      // The backslash and the character after it are copied as a pair, so the second half of an
      // escaped backslash is not taken for the start of another escape.
      out.append(quoted, i, 2);
      i += 1;
      for (int digit = 0; code && digit < 4; ++digit) {
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(quoted[++i])));
      }
    } else if (byte == 0x7F) {
      AppendEscape(out, byte);
    } else if (byte == 0xC2 && static_cast<unsigned char>(quoted[i + 1]) < 0xA0) {
      AppendEscape(out, static_cast<unsigned char>(quoted[++i]));
    } else {
      out += quoted[i];
    }
  }
}

void Append(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        if (!first) out += ", ";
        first = false;
        AppendString(out, key);
        out += ": ";
        Append(out, member);
      }
      out += '}';
      break;
    }
    case Json::value_t::array: {
      out += '[';
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ", ";
        Append(out, value[i]);
      }
      out += ']';
      break;
    }
    case Json::value_t::string:
      AppendString(out, value.get_ref<const Json::string_t&>());
      break;
    case Json::value_t::binary: {
      for (const std::uint8_t byte : value.get_binary()) out += static_cast<char>(byte);
      break;
    }
    default:
      out += value.dump();
      break;
  }
}

}  // namespace

Json VerbatimNumber(std::string_view text) {
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()));
}

void AppendMember(Json& object, std::string key, Json value) {
  // Anything but an object, such as a fresh null, is replaced by an empty object and loses what it
  // held.
  if (!object.is_object()) object = Json::object();
  // ordered_map is a vector of members: appending to it skips the search for
  // a member of that name.
  object.get_ref<Json::object_t&>().emplace_back(std::move(key), std::move(value));
}

std::string JsonLine(const Json& value) {
  std::string out;
  Append(out, value);
  out += '\n';
  return out;
}

}  // namespace zorvel::cli
