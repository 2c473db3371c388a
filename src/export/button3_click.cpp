// Saving the test picture from the window.
#include "app/form1.h"

void TForm1::Button3Click(QObject*)
{
    setActiveControl(Button1);
}
