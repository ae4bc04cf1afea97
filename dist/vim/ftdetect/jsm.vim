" Vim file type detection: *.jsm files are jvmstep-asm assembly source
" (syntax/jsm.vim). Installed in share/vim/vimfiles/ftdetect. Vim's own rules
" take *.jsm for JavaScript modules and run first, so the type is set here
" outright rather than with setfiletype, which would leave theirs.
autocmd BufRead,BufNewFile *.jsm set filetype=jsm
