// Entities: world is entity 0; spawn reuses removed entities first, then grows the field storage.
#include <algorithm>

#include "tools/qcvm/vm.h"

// Spawns a zeroed entity and returns its number.
uint32_t VmSpawn(QcvmVm& vm) {
  for (int32_t e = 1; e < vm.numEntities; e++)
    if (vm.entityFree[size_t(e)]) {
      vm.entityFree[size_t(e)] = 0;
      return uint32_t(e);
    }
  if (vm.numEntities >= vm.maxEntities) VmFault(vm, "no free entities (limit %d)", vm.maxEntities);
  const uint32_t e = uint32_t(vm.numEntities++);
  vm.entityFree.push_back(0);
  vm.mem.resize(size_t(vm.entityBase) + size_t(vm.numEntities) * vm.fieldWords, 0);
  return e;
}

// Frees an entity and clears its fields; world cannot be removed.
void VmRemove(QcvmVm& vm, uint32_t entity) {
  if (entity == 0) VmFault(vm, "tried to remove world");
  if (entity >= uint32_t(vm.numEntities) || vm.entityFree[entity]) VmFault(vm, "tried to remove a free or unknown entity %u", entity);
  vm.entityFree[entity] = 1;
  auto first = vm.mem.begin() + vm.entityBase + size_t(entity) * vm.fieldWords;
  std::fill(first, first + vm.fieldWords, 0u);
}

// True for world and every spawned entity not removed since.
bool VmEntityInUse(const QcvmVm& vm, int32_t entity) {
  return entity >= 0 && entity < vm.numEntities && !vm.entityFree[size_t(entity)];
}
