/*
 * Builds the message for a port where something else answered the probe, taking both expected
 * bytes from the protocol constants.
 */
#include "acquisition/probe_answer_text.h"

#include <cstdio>

#include "acquisition/reader_protocol.h"

namespace zorvel {
namespace {

std::string ByteText(std::uint8_t byte) {
  // "0x55" needs five characters with its terminator.
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

std::string ProbeAnswerText(const ProbeAnswer& answer) {
  return "Порт \"" + answer.port + "\" ответил на запрос " + ByteText(kPresenceProbe) + " байтом " +
         ByteText(answer.reply) + ", а ПКД-8 отвечает " + ByteText(kPresenceReply) +
         ": к нему подключено другое устройство.";
}

}  // namespace zorvel
