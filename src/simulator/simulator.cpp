/*
 * Draws one set of facts about the recorder, then lets the log, counter and passport writers fill
 * an erased image from it, so the parts describe the same crane and visit. Once the image is
 * sealed, the kind decides how it is wrapped, which texts count as shown and what extension the
 * name gets. Each writer draws from its own fork of the seed, so a change in one part's draws
 * leaves the others' numbers alone.
 */
#include "simulator/simulator.h"

#include <algorithm>
#include <vector>

#include "dump/models/all_models.h"
#include "dump/passport_decoder.h"
#include "dump/rpk_file.h"
#include "dump/text_slot.h"
#include "dump/transfer_checksum.h"
#include "simulator/counters.h"
#include "simulator/model_rows.h"
#include "simulator/recorder_facts.h"

namespace zorvel {
namespace {

// The trailer a foreign reading program puts behind the image: the service
// visit's texts in the model's slots, written in table order (the ВИТ-5С
// slots of entries 15 and 16 overlap; the shorter text comes first).
std::string TrailerBytes(DeviceModel model, const PassportFields& engineer, PassportFields& shown) {
  const std::span<const TrailerSlot> slots = MapOf(model).trailer;
  std::vector<std::uint8_t> file(TrailerFileSize(model));  // indexed by file offset; the image part stays unused
  for (const TrailerSlot& s : slots) {
    const std::string& text = engineer[static_cast<std::size_t>(s.entry)];
    WriteTextSlot(file, s.slot, text);
    shown[static_cast<std::size_t>(s.entry)] = text;
  }
  // Slot offsets count from the start of the file, so the buffer had to span the image too; its
  // first kDumpImageSize bytes are dropped here.
  return std::string(file.begin() + kDumpImageSize, file.end());
}

}  // namespace

SimulatedDump Simulate(DeviceModel model, std::uint64_t seed, DumpKind kind) {
  // Forking by designation gives two models different streams for the same seed.
  const sim::Prng root = sim::Prng(seed).Fork(Designation(model));
  sim::Prng facts_rng = root.Fork("facts"), passport_rng = root.Fork("passport"), logs_rng = root.Fork("logs"),
            counters_rng = root.Fork("counters");
  const sim::RecorderFacts facts = sim::DrawFacts(model, facts_rng);

  SimulatedDump dump;
  dump.image.assign(kDumpImageSize, 0xFF);  // erased memory
  sim::Bytes image(dump.image);
  const sim::SimulatorRow& row = sim::SimulatorRowOf(model);
  row.write_logs(facts, logs_rng, image);
  sim::WriteCounters(facts, counters_rng, image);
  row.write_passport_area(facts, passport_rng, image);
  // Must follow the last write to the image: the sum would not cover a later change.
  SealTransferChecksum(image);

  const PassportFields engineer = sim::EngineerPassport(facts);
  std::string name = ProposedDumpName(engineer, facts.reading);
  name.erase(name.size() - FileExtension(name).size());
  switch (kind) {
    case DumpKind::kRpk:
      dump.passport = engineer;
      dump.file_bytes = BuildRpkBytes(dump.image, engineer);
      dump.file_name = name + ".rpk";
      break;
    case DumpKind::kSai:
    case DumpKind::kPkd:
      dump.passport = sim::DecodedEntries(facts);
      dump.file_bytes.assign(dump.image.begin(), dump.image.end());
      // dump.passport must already hold the decoder's entries, as TrailerBytes overwrites those
      // that have a slot and leaves the rest.
      dump.file_bytes += TrailerBytes(model, engineer, dump.passport);
      dump.file_name = name + (kind == DumpKind::kSai ? ".sai" : ".pkd");
      break;
    case DumpKind::kOther:
      dump.passport = sim::DecodedEntries(facts);
      dump.file_bytes.assign(dump.image.begin(), dump.image.end());
      dump.file_name = name;
      break;
  }
  return dump;
}

}  // namespace zorvel
