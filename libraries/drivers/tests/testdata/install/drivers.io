// Line catalogue of the test installation
100001,Line GNSS,Gnss.exe,0000000000000000000000,1,1
100005,Echo ¸ dual,Echo.exe 2,13000000001000256,2,1,[Port][Stbd]
100005,Echo again,Echo.exe,0,1,1
220002,Tide line,Tide.exe,0000000000000000000001,1,0
