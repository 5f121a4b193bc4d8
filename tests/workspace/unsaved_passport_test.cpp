// The passport of an unsaved reading kept beside its marker: back as written,
// damaged or not; nothing from a file cut short or of another length.
#include "workspace/unsaved_passport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_folder.h"

namespace zorvel {
namespace {

TEST(UnsavedPassport, ComesBackAsKept) {
  TestFolder folder;
  EXPECT_FALSE(LoadUnsavedPassport(folder.path(), 3).has_value());
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    ASSERT_TRUE(KeepUnsavedPassport(folder.path(), {{"ВИТ-5Б", "", "КС-35714\nстрока"}, damaged}).ok());
    std::optional<UnsavedPassport> back = LoadUnsavedPassport(folder.path(), 3);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->entries, (std::vector<std::string>{"ВИТ-5Б", "", "КС-35714 строка"}));
    EXPECT_EQ(back->damaged, damaged);
    EXPECT_FALSE(LoadUnsavedPassport(folder.path(), 4).has_value()) << "another passport's length";
  }
  {
    std::ofstream cut(folder.path() / kUnsavedPassportName, std::ios::binary);
    cut << "ошибка контрольной суммы: нет\nВИТ-5Б\n\nКС-35";
  }
  EXPECT_FALSE(LoadUnsavedPassport(folder.path(), 3).has_value()) << "cut short";
  ClearUnsavedPassport(folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kUnsavedPassportName));
}

}  // namespace
}  // namespace zorvel
