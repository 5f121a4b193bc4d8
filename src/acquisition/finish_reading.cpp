/*
 * Turns an image into a proposed dump in two decoding passes, a fixed layout first and the
 * detected model's second; a stored file is merely read beforehand.
 */
#include "acquisition/finish_reading.h"

#include "dump/passport_decoder.h"
#include "dump/rpk_file.h"
#include "workspace/working_copy.h"

namespace zorvel {

FinishedReading FinishReadingOf(std::span<const std::uint8_t> image, const NowFn& now) {
  FinishedReading out;
  PassportFields& fields = out.fields;
  fields[kReadingDateEntry] = FormatDateTime(now());
  ApplyEntries(DecodePassport(DeviceModel::kV5C, image, now()), fields);
  out.model = RecogniseModel(image);
  if (out.model) {
    // As if the engineer had clicked the model's picture: the date of reading stays.
    for (std::size_t i = 0; i <= 15; ++i) fields[i].clear();
    fields[kModelEntry] = std::string(Designation(*out.model));
    // Entries above 15 were not cleared, so what the first pass put there stays unless this decode
    // replaces it.
    ApplyEntries(DecodePassport(*out.model, image, now()), fields);
  } else {
    fields[kModelEntry] = kNoModelText;
  }
  // Must come after both branches, since the name is built from the final fields.
  out.proposed_name = ProposedDumpName(fields, now());
  return out;
}

Result<FinishedReading> FinishStoredReading(const std::filesystem::path& program_folder, const NowFn& now) {
  Result<DumpImage> image = ReadDumpImage(WorkingCopyPath(program_folder));
  if (!image) return image.error();
  return FinishReadingOf(*image, now);
}

}  // namespace zorvel
