/*
 * Builds NumberHeld, the refusal that carries the sheet row, the person's name, the number and the
 * name of its holder.
 */
#include "core/db/WriteBack.h"

namespace qm::db {

NumberHeld::NumberHeld(int row, QString name, QString number, QString holder)
    : std::runtime_error("number held by another row"),
      row_(row),
      name_(std::move(name)),
      number_(std::move(number)),
      holder_(std::move(holder)) {}

}  // namespace qm::db
