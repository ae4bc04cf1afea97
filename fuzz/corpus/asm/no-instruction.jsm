; data, and no instruction: the image is written, with a warning
        .pool
k:      .int 7, 0x7FFFFFFF
        .locals
        .long -1
