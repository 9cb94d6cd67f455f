// One edition's desktop program; the edition is fixed when it is built.
#include "jendela.h"

int main(int argc, char** argv) { return aplikasi::jalankan(POLTEVRA_EDISI, argc, argv); }
