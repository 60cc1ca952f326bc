#include "match3/character.h"

#include <algorithm>

void TM3CharacterData::LoadGFX() {
    for (const auto& g : gfx)
        if (g) g->Reload();
}

void TM3CharacterData::FreeGFX() {
    for (const auto& g : gfx)
        if (g) g->Free();
}

void TM3Character::CountStats() {
    maxMana = 15 * cechy[3];
    ResetMoves();
}

void TM3Character::SetC(const std::vector<int32_t>& values) {
    for (std::size_t i = 0; i < values.size() && i < cechy.size(); ++i) cechy[i] = values[i];
}

void TM3Character::SetData(int32_t newHp, int32_t newMaxHp, const std::vector<int32_t>& values) {
    SetHp(newHp);
    SetMaxHP(newMaxHp);
    SetC(values);
}

void TM3Character::Hit(int32_t n) { hp = std::max(0, hp - n); }

void TM3Character::Heal(int32_t n) {
    if (hp != maxHp) hp = std::min(maxHp, hp + n);
}

void TM3Character::RiseMana(int32_t n) {
    if (mana != maxMana) mana = std::min(maxMana, mana + n);
}
