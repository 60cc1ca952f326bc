// The first frame the window shows until the main menu is built: the title
// picture over the town backdrop, through the frame contract.
#pragma once
void RegisterTitleFrame();
