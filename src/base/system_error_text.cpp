#include "base/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace zorvel {

std::string SystemErrorText(int error_number) {
  switch (error_number) {
    case ENOENT:
      return "нет такого файла или папки";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это папка";
    case ENOTDIR:
      return "часть пути не является папкой";
    case ELOOP:
      return "петля символьных ссылок";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case ENOSPC:
      return "нет места на диске";
#ifdef EDQUOT  // systems without disk quotas have no number for it
    case EDQUOT:
      return "превышена дисковая квота";
#endif
    case EFBIG:
      return "файл превышает допустимый размер";
    case EROFS:
      return "файловая система доступна только для чтения";
    case EIO:
      return "ошибка ввода-вывода";
    case EBUSY:
      return "устройство или файл заняты";
    case ENXIO:
    case ENODEV:
      return "нет такого устройства";
    case ENOTTY:
      return "это не терминал (не последовательный порт)";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case ENOMEM:
      return "недостаточно памяти";
    case EXDEV:
      return "файлы на разных файловых системах";
    case ETXTBSY:
      return "файл занят выполняемой программой";
    case EEXIST:
      return "файл уже существует";
    case kFileInUseElsewhere:
      return "файл открыт в другой программе; закройте его там и повторите";
    default:
      break;
  }
  return std::strerror(error_number);
}

bool IsOutOfRoom(int error_number) {
#ifdef EDQUOT
  if (error_number == EDQUOT) return true;
#endif
  return error_number == ENOSPC || error_number == EFBIG;
}

}  // namespace zorvel
